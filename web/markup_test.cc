#include "web/markup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MarkupTest, PercentagesAsTheStyleSheetPrintsThem) {
  struct Case {
    double part, whole;
    const char* text;
  } cases[] = {{2, 4, "50"}, {2, 3, "66.7"}, {5, 8, "62.5"}, {1, 10, "10"}, {0, 2, "0"},
               {1, 3, "33.3"}, {999, 1000, "99.9"}, {1999, 2000, "100"}, {1, 8, "12.5"}};
  for (const Case& c : cases) EXPECT_EQ(html::percent_text(c.part, c.whole), c.text) << c.part << "/" << c.whole;
}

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
    EXPECT_EQ(out.find("style"), std::string::npos);
  }
}

TEST(MarkupTest, TextIsEscapedAndIdsHoldNoWhiteSpace) {
  std::string out;
  html::append_escaped(out, "a<b> & \"c\" d'");
  EXPECT_EQ(out, "a&lt;b&gt; &amp; &quot;c&quot; d'");
  out.clear();
  html::append_requirement_id(out, "REQ 1\t<2>");
  EXPECT_EQ(out, "r-REQ_1_&lt;2&gt;");
  EXPECT_EQ(html::uri_escaped("odd #1%.html"), "odd%20%231%25.html");
  EXPECT_EQ(html::uri_escaped("caf\xC3\xA9.html"), "caf%C3%A9.html");
  EXPECT_EQ(html::uri_escaped_path("../a b/x#.pages/requirements-1.html"), "../a%20b/x%23.pages/requirements-1.html");
}

}  // namespace
