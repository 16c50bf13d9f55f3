/*
 * Checks, for each charset and source, that input_text_decode and input_text_append give the same
 * expected UTF-8. It then checks that the two decoders keep a leading byte-order mark as U+FEFF.
 */
#include "text/input_text.h"

#include <gtest/gtest.h>

#include "text/local_encoding.h"

namespace {

class InputTextTest : public ::testing::Test {
 protected:
  // The charset is process-wide, so each test ends by putting back UTF-8 for whatever runs next.
  void TearDown() override { local_encoding_set("UTF-8"); }
};

TEST_F(InputTextTest, DecodedTextsKeepEveryCharacter) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* charset;
    TextSource source;
    std::string bytes;
    std::string expected;  // UTF-8
  } cases[] = {
      {"UTF-8", TextSource::Bytes, "caf\xC3\xA9", "caf\xC3\xA9"},
      {"UTF-8", TextSource::Local8, "caf\xE9", "caf\xC3\xA9"},
      {"ISO-8859-15", TextSource::Local8, "\xA4", "\xE2\x82\xAC"},
      {"ISO-8859-15", TextSource::Latin1, "\xA4", "\xC2\xA4"},
      // A leading byte-order mark is a character of valid UTF-8 text.
      {"UTF-8", TextSource::Bytes, bom + "k", bom + "k"},
      {"UTF-8", TextSource::Local8, bom + "k", bom + "k"},
      {"UTF-8", TextSource::Latin1, bom + "k", bom + "k"},
      {"ISO-8859-1", TextSource::Local8, bom + "k", bom + "k"},
      {"ISO-8859-15", TextSource::Local8, bom + "k", bom + "k"},
      {"UTF-8", TextSource::Bytes, bom, bom},
      {"UTF-8", TextSource::Bytes, bom + bom + "k", bom + bom + "k"},
      {"UTF-8", TextSource::Bytes, "k" + bom, "k" + bom},
      // Not UTF-8: the same bytes are three Latin-1 characters.
      {"UTF-8", TextSource::Local8, bom + "\xE9", "\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA9"},
  };
  for (const Case& c : cases) {
    // Set per case because Local8 depends on it: under ISO-8859-15 the byte A4 becomes the euro
    // sign E2 82 AC, while the Latin1 source gives U+00A4, C2 A4.
    local_encoding_set(c.charset);
    EXPECT_EQ(input_text_decode(c.bytes, c.source).toUtf8().toStdString(), c.expected)
        << c.charset << " " << testing::PrintToString(c.bytes);
    std::string appended;
    input_text_append(c.bytes, c.source, appended);
    // appended starts empty, so it must equal the expected bytes exactly, with nothing lost or
    // added around them.
    EXPECT_EQ(appended, c.expected) << c.charset << " " << testing::PrintToString(c.bytes);
  }
  // QString::fromUtf8 drops one leading mark; utf8_to_qstring puts it back as the first character.
  EXPECT_EQ(utf8_to_qstring(bom + "x"), QString(QChar(0xFEFF)) + QStringLiteral("x"));
  // The last loop case left the charset at UTF-8, so this goes through utf8_to_qstring and keeps a
  // lone mark as well.
  EXPECT_EQ(local8_to_qstring(bom), QString(QChar(0xFEFF)));
}

}  // namespace
