/*
 * Checks the pieces pages are built of against exact markup: percentage rounding, pass-rate bars
 * as classes, escaping of text, requirement anchors and percent-escaped file names.
 */
#include "web/markup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case rounds part*1000/whole half up to tenths: 2/3 gives 666.67, so 667 tenths and "66.7";
// 1999/2000 gives 999.5, so 1000 tenths, a whole number printed without a decimal as "100".
TEST(MarkupTest, PercentagesAsTheStyleSheetPrintsThem) {
  struct Case {
    double part, whole;
    const char* text;
  } cases[] = {{2, 4, "50"}, {2, 3, "66.7"}, {5, 8, "62.5"}, {1, 10, "10"}, {0, 2, "0"},
               {1, 3, "33.3"}, {999, 1000, "99.9"}, {1999, 2000, "100"}, {1, 8, "12.5"}};
  for (const Case& c : cases) EXPECT_EQ(html::percent_text(c.part, c.whole), c.text) << c.part << "/" << c.whole;
}

// 999/1000 is 99.9 %, so floor(99.9/5)*5 gives w95, and 80 or more gives ok; 1/10 gives w10 and
// ko; a whole of 0 gives only the n/a span.
TEST(MarkupTest, BarsAreClassesInFivePercentStepsRoundedDown) {
  struct Case {
    double part, whole;
    const char* markup;
  } cases[] = {
      {2, 4, "<span class=\"bar\"><i class=\"warn w50\"></i></span> <span class=\"pct\">50%</span>"},
      {999, 1000, "<span class=\"bar\"><i class=\"ok w95\"></i></span> <span class=\"pct\">99.9%</span>"},
      {1, 10, "<span class=\"bar\"><i class=\"ko w10\"></i></span> <span class=\"pct\">10%</span>"},
      {0, 0, "<span class=\"pct none\">n/a</span>"},
  };
  for (const Case& c : cases) {
    std::string out;
    html::append_percent_bar(out, c.part, c.whole);
    EXPECT_EQ(out, c.markup);
    // No style attribute may appear, since the page's policy takes styles only from its own sheet.
    EXPECT_EQ(out.find("style"), std::string::npos);
  }
}

TEST(MarkupTest, TextIsEscapedAndIdsHoldNoWhiteSpace) {
  std::string out;
  html::append_escaped(out, "a<b> & \"c\" d'");
  EXPECT_EQ(out, "a&lt;b&gt; &amp; &quot;c&quot; d'");
  // Characters XML takes and HTML does not become U+FFFD; the rest stays.
  const std::string fffd = "\xEF\xBF\xBD";
  struct Text {
    std::string text, page;
  } texts[] = {
      {"tab\tline\ncr\r", "tab\tline\ncr\r"},
      {"del\x7F c1\xC2\x85 nbsp\xC2\xA0", "del" + fffd + " c1" + fffd + " nbsp\xC2\xA0"},
      {"\xEF\xB7\x90\xEF\xBF\xBE\xEF\xBF\xBD\xEF\xBF\xBC", fffd + fffd + fffd + "\xEF\xBF\xBC"},
      {"\xF0\x9F\xBF\xBE \xF4\x8F\xBF\xBF \xF0\x9F\x98\x80", fffd + " " + fffd + " \xF0\x9F\x98\x80"},
      {"\xE6\xBC\xA2\xE5\xAD\x97", "\xE6\xBC\xA2\xE5\xAD\x97"},
  };
  // U+FFFD itself and U+FFFC stay, while U+FDD0, U+FFFE, U+1FFFE and U+10FFFF are replaced; the C1
  // control C2 85 goes, but the no-break space C2 A0 stays.
  for (const Text& t : texts) {
    out.clear();
    html::append_escaped(out, t.text);
    EXPECT_EQ(out, t.page) << t.text;
  }
  out.clear();
  out.clear();
  // An anchor is the same text in the id and in the link: nothing in it to
  // escape, and names that differ give anchors that differ.
  struct Anchor {
    std::string name, id;
  } anchors[] = {
      {"SRS_STACK_012", "r-SRS_STACK_012"},
      {"REQ 1\t<2>", "r-REQ~201~09~3C2~3E"},
      {"REQ_1", "r-REQ_1"},
      {"R&D<8>", "r-R~26D~3C8~3E"},
      {"caf\xC3\xA9~", "r-caf~C3~A9~7E"},
      {"a\"b#c%d", "r-a~22b~23c~25d"},
  };
  // '~' is escaped too (~7E), so each "~XX" in an anchor stands for one byte and names that differ
  // keep anchors that differ.
  for (const Anchor& a : anchors) {
    out.clear();
    html::append_requirement_id(out, a.name);
    EXPECT_EQ(out, a.id) << a.name;
  }
  // A long name keeps its start and a fingerprint of the whole.
  std::string long_one(1 << 20, 'x'), other = long_one;
  // The two names share their first 96 bytes (kIdNameBytes - 32), so only the fingerprint can tell
  // their anchors apart.
  other.back() = 'y';
  std::string id_long, id_other;
  html::append_requirement_id(id_long, long_one);
  html::append_requirement_id(id_other, other);
  EXPECT_LE(id_long.size(), html::kIdNameBytes + 2);
  EXPECT_NE(id_long, id_other);
  out.clear();
  EXPECT_EQ(html::uri_escaped("odd #1%.html"), "odd%20%231%25.html");
  EXPECT_EQ(html::uri_escaped("caf\xC3\xA9.html"), "caf%C3%A9.html");
  EXPECT_EQ(html::uri_escaped_path("../a b/x#.pages/requirements-1.html"), "../a%20b/x%23.pages/requirements-1.html");
}

}  // namespace
