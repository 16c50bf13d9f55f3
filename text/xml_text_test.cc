#include "text/xml_text.h"

#include <gtest/gtest.h>

#include "text/local_encoding.h"

namespace {

class XmlTextTest : public ::testing::Test {
 protected:
  void TearDown() override { local_encoding_set("UTF-8"); }

  static std::string written(std::string_view bytes, TextSource source) {
    std::string out;
    xml_input_text_append(bytes, source, out);
    return out;
  }
};

TEST_F(XmlTextTest, ValidUtf8StaysAndEverythingElseIsDecodedWithoutLoss) {
  struct Case {
    const char* charset;
    TextSource source;
    std::string_view bytes;
    std::string_view expected;
  } cases[] = {
      // Valid UTF-8 is taken as it stands, whatever the field's conversion.
      {"UTF-8", TextSource::Bytes, "caf\xC3\xA9", "caf\xC3\xA9"},
      {"ISO-8859-1", TextSource::Local8, "caf\xC3\xA9", "caf\xC3\xA9"},
      {"UTF-8", TextSource::Latin1, "m\xC3\xA9tier.c", "m\xC3\xA9tier.c"},
      {"ISO-8859-15", TextSource::Local8, "\xE2\x82\xAC", "\xE2\x82\xAC"},
      {"UTF-8", TextSource::Bytes, "\xEF\xBB\xBF" "x", "\xEF\xBB\xBF" "x"},
      // Otherwise: Latin-1 where the conversion is a byte copy or UTF-8.
      {"UTF-8", TextSource::Bytes, "caf\xE9", "caf\xC3\xA9"},
      {"UTF-8", TextSource::Local8, "caf\xE9", "caf\xC3\xA9"},
      {"UTF-8", TextSource::Local8, "\xC0\xAF\xED\xA0\x80", "\xC3\x80\xC2\xAF\xC3\xAD\xC2\xA0\xC2\x80"},
      {"UTF-8", TextSource::Local8, "cut \xC3", "cut \xC3\x83"},
      {"ISO-8859-1", TextSource::Local8, "caf\xE9", "caf\xC3\xA9"},
      {"UTF-8", TextSource::Latin1, "\xE9", "\xC3\xA9"},
      // ... and the locale's own decoding where it is another character set.
      {"ISO-8859-15", TextSource::Local8, "\xA4 5", "\xE2\x82\xAC 5"},
      {"ISO-8859-15", TextSource::Bytes, "\xA4 5", "\xC2\xA4 5"},
  };
  for (const Case& c : cases) {
    local_encoding_set(c.charset);
    EXPECT_EQ(written(c.bytes, c.source), c.expected)
        << c.charset << " " << testing::PrintToString(std::string(c.bytes));
  }
}

TEST_F(XmlTextTest, OnlyCharactersThatXmlAllows) {
  const std::string replacement = "\xEF\xBF\xBD";
  for (int byte = 1; byte < 0x20; ++byte) {
    const bool allowed = byte == '\t' || byte == '\n' || byte == '\r';
    const std::string text = "a" + std::string(1, static_cast<char>(byte)) + "b";
    EXPECT_EQ(written(text, TextSource::Bytes), allowed ? text : "a" + replacement + "b") << byte;
  }
  struct Case {
    std::string_view bytes;
    std::string_view expected;
  } cases[] = {
      {"\xEF\xBF\xBE|\xEF\xBF\xBF", "\xEF\xBF\xBD|\xEF\xBF\xBD"},  // U+FFFE, U+FFFF
      {"\xEF\xBF\xBD\xEF\xBF\xBC", "\xEF\xBF\xBD\xEF\xBF\xBC"},    // U+FFFD, U+FFFC stay
      {"\xEF\xB7\x90", "\xEF\xB7\x90"},                            // U+FDD0 is allowed
      {"\x7F\xC2\x85\xC2\x9F", "\x7F\xC2\x85\xC2\x9F"},            // DEL and C1 controls too
      {"\x1C\xE9", "\xEF\xBF\xBD\xC3\xA9"},                        // control in Latin-1 text
      {"<a href=\"x\">&amp;</a>", "&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;"},
      {"plain text", "plain text"},
      {"ab\xEF\xBF\xBE" "cd&\x01" "ef\xC3\xA9", "ab\xEF\xBF\xBD" "cd&amp;\xEF\xBF\xBD" "ef\xC3\xA9"},
      {"&&<", "&amp;&amp;&lt;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(written(c.bytes, TextSource::Bytes), c.expected) << testing::PrintToString(std::string(c.bytes));
  // UTF-8 cut short at the end stays as it is.
  std::string cut;
  xml_text_append("x\xEF\xBF", cut);
  EXPECT_EQ(cut, "x\xEF\xBF");
}

TEST_F(XmlTextTest, TrimmingUsesTheToolkitsWhiteSpace) {
  struct Case {
    std::string_view utf8;
    std::string_view expected;
  } cases[] = {
      {"  x y\t", "x y"},
      {"\v\fx\r\n", "x"},
      {"\xC2\xA0x\xC2\xA0", "x"},          // no-break space
      {"\xE2\x80\x83x\xE3\x80\x80", "x"},  // em space, ideographic space
      {"\xC3\xA9", "\xC3\xA9"},
      {"\x1Cx\x1F", "\x1Cx\x1F"},          // controls are not white space
      {" \xC2\xA0 ", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(trim_space(c.utf8), c.expected) << testing::PrintToString(std::string(c.utf8));
}

}  // namespace
