#include "text/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8Test, StrictValidation) {
  struct Case {
    std::string_view bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ASCII\t\x01", true},
      {"caf\xC3\xA9", true},
      {"\xEF\xBB\xBF" "bom", true},                 // a byte-order mark is a character
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", true},      // euro sign, emoji
      {"\xF4\x8F\xBF\xBF", true},                   // U+10FFFF
      {"\xEF\xBF\xBF", true},                       // U+FFFF is UTF-8 (XML is another matter)
      {"caf\xE9", false},                           // Latin-1
      {"\xC3", false},                              // truncated
      {"\xE2\x82", false},                          // truncated
      {"\xF0\x9F\x98", false},                      // truncated
      {"\x80", false},                              // lone continuation byte
      {"\xC0\xAF", false},                          // overlong '/'
      {"\xC1\xBF", false},                          // overlong
      {"\xE0\x80\xAF", false},                      // overlong
      {"\xF0\x80\x80\xAF", false},                  // overlong
      {"\xED\xA0\x80", false},                      // surrogate U+D800
      {"\xED\xBF\xBF", false},                      // surrogate U+DFFF
      {"\xF4\x90\x80\x80", false},                  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xFF", false},
      {"\xC3\x28", false},                          // bad continuation
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_valid(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Utf8Test, CodePointsRoundTrip) {
  for (char32_t c : {U'\0', U'a', U'\u00E9', U'\u20AC', U'\uFFFD', U'\U0001F600', U'\U0010FFFF'}) {
    std::string bytes;
    utf8_append(c, bytes);
    EXPECT_TRUE(utf8_valid(bytes));
    std::size_t at = 0;
    EXPECT_EQ(utf8_next(bytes, at), c);
    EXPECT_EQ(at, bytes.size());
  }
}

}  // namespace
