/*
 * Tests how names map to charset kinds, the conversions each kind selects, and how
 * local_encoding_init reads LC_ALL, LC_CTYPE and LANG. Each test puts the process-wide charset
 * back to UTF-8 when it ends.
 */
#include "text/local_encoding.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class LocalEncodingTest : public ::testing::Test {
 protected:
  void TearDown() override { local_encoding_set("UTF-8"); }
};

TEST_F(LocalEncodingTest, CharsetsByName) {
  struct Case {
    const char* name;
    LocalCharset charset;
  } cases[] = {{"UTF-8", LocalCharset::Utf8},          {"utf8", LocalCharset::Utf8},
               {"ANSI_X3.4-1968", LocalCharset::Utf8}, {"ISO-8859-1", LocalCharset::Latin1},
               {"iso88591", LocalCharset::Latin1},     {"no-such-charset", LocalCharset::Utf8}};
  // An unknown name falls to Utf8, not Other, because QStringDecoder cannot be built for it.
  for (const Case& c : cases) {
    local_encoding_set(c.name);
    EXPECT_EQ(local_charset(), c.charset) << c.name;
  }
}

TEST_F(LocalEncodingTest, ConversionsToUtf8) {
  auto local8_to_utf8 = [](std::string_view bytes, std::string& out) {
    out += local8_to_qstring(bytes).toUtf8().toStdString();
  };
  std::string out;
  // latin1_to_utf8 ignores the charset: FF becomes C3 BF even while the charset is still UTF-8.
  latin1_to_utf8("caf\xE9\xFF", out);
  EXPECT_EQ(out, "caf\xC3\xA9\xC3\xBF");
  local_encoding_set("ISO-8859-1");
  out.clear();
  local8_to_utf8("caf\xE9", out);
  EXPECT_EQ(out, "caf\xC3\xA9");
  // Under ISO-8859-1 the encoder turns U+00E9 back into the single byte E9.
  EXPECT_EQ(qstring_to_local8(QString::fromUtf8("caf\xC3\xA9")), QByteArray("caf\xE9"));
  local_encoding_set("UTF-8");
  out.clear();
  local8_to_utf8("caf\xC3\xA9 plain", out);
  EXPECT_EQ(out, "caf\xC3\xA9 plain");
  out.clear();
  local8_to_utf8("bad\xE9", out);  // not UTF-8: replaced, as any decoder does
  EXPECT_EQ(out, "bad\xEF\xBF\xBD");
}

TEST_F(LocalEncodingTest, LocaleFromTheEnvironment) {
  struct Case {
    const char* lang;
    LocalCharset charset;
  } cases[] = {{"fr_FR.ISO-8859-1", LocalCharset::Latin1},
               {"xx_YY.ISO-8859-1@euro", LocalCharset::Latin1},  // not installed
               {"C.UTF-8", LocalCharset::Utf8},
               {"C", LocalCharset::Utf8},
               {"POSIX", LocalCharset::Utf8}};
  // Both would take precedence over LANG, so they are cleared to let LANG alone decide each case.
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  for (const Case& c : cases) {
    setenv("LANG", c.lang, 1);
    local_encoding_init();
    EXPECT_EQ(local_charset(), c.charset) << c.lang;
  }
  // LC_ALL comes before LANG, both for the C library and in charset_from_environment.
  setenv("LC_ALL", "fr_FR.ISO-8859-1", 1);
  setenv("LANG", "C.UTF-8", 1);
  local_encoding_init();
  EXPECT_EQ(local_charset(), LocalCharset::Latin1);
  // Removed so later tests do not inherit it.
  unsetenv("LC_ALL");
}

}  // namespace
