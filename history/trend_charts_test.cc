/*
 * Tests trends_section by parsing its output with libxml2 as a fragment wrapped in one root
 * element, then walking the element tree to find each chart's figure by id, its svg, and the
 * titles of its per-campaign groups. The builders campaign, with_list and compared produce
 * TrendCampaign values whose flags and counts the tests vary, and history makes long runs with a
 * repeatable pattern. expect_drawable checks any section for well-formedness, for no script or
 * style, and for every coordinate being a plain dot-decimal number inside the viewBox. The other
 * tests check titles, escaping and cutting of names, charts left out, the cap on campaigns drawn,
 * and coordinates under a French catalogue and locale.
 */
#include "history/trend_charts.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/tool_run.h"
#include "web/messages.h"

namespace html {
namespace {

// The int64 extremes are fed in as counts, so that any sum or ratio the charts compute reaches
// overflow range; the output must still pass expect_drawable.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Deleter that lets each parsed document be freed by unique_ptr when the test's Doc leaves scope.
struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// The section as an XML parser takes it: every element closed, every
// attribute quoted, nothing but the five escapes.
Doc parse(const std::string& section) {
  // One root element makes the section a single document, so even an empty section parses.
  const std::string text = "<root>" + section + "</root>";
  // A fatal parse error yields a null document, which callers assert against, and no error or
  // warning text is printed.
  return Doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), "trends.xml", "UTF-8",
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// libxml names are unsigned char strings; the cast lets them compare with std::string.
std::string name_of(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

// An absent attribute and an empty one both give the empty string; expect_drawable relies on this
// to skip attributes an element does not have.
std::string attribute(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return {};
  std::string text = reinterpret_cast<const char*>(value);
  // xmlGetProp hands back a copy that the caller frees.
  xmlFree(value);
  return text;
}

std::string content(const xmlNode* node) {
  xmlChar* value = xmlNodeGetContent(node);
  // xmlNodeGetContent may return null, which gives the empty string.
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

// Preorder walk over element nodes only: each node, then its descendants, then its following
// siblings, so passing a list head visits the whole chain after it.
template <typename Visit>
void each_element(xmlNode* node, const Visit& visit) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    visit(node);
    each_element(node->children, visit);
  }
}

// The walk does not stop at a match, so the last figure with that id wins; with unique ids this is
// the one figure, or null when none.
xmlNode* figure(const Doc& doc, const std::string& id) {
  xmlNode* found = nullptr;
  each_element(xmlDocGetRootElement(doc.get()), [&](xmlNode* node) {
    if (name_of(node) == "figure" && attribute(node, "id") == id) found = node;
  });
  return found;
}

// A figure without an id adds the empty string to the set.
std::set<std::string> figure_ids(const Doc& doc) {
  std::set<std::string> ids;
  each_element(xmlDocGetRootElement(doc.get()), [&](xmlNode* node) {
    if (name_of(node) == "figure") ids.insert(attribute(node, "id"));
  });
  return ids;
}

// Returns null when the figure holds no svg; mark_titles dereferences the result unchecked, so it
// needs a figure that has one.
xmlNode* svg_of(xmlNode* figure) {
  xmlNode* found = nullptr;
  each_element(figure->children, [&](xmlNode* node) {
    if (name_of(node) == "svg") found = node;
  });
  return found;
}

// The titles of a chart's marks: one group per campaign drawn.
std::vector<std::string> mark_titles(xmlNode* figure) {
  std::vector<std::string> titles;
  each_element(svg_of(figure)->children, [&](xmlNode* node) {
    // Only g elements count as marks, and only a direct title child of each. The chart's own title
    // is a direct child of svg, not of a g, so it is not counted.
    if (name_of(node) != "g") return;
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
      if (child->type == XML_ELEMENT_NODE && name_of(child) == "title") {
        titles.push_back(content(child));
        break;
      }
    }
  });
  return titles;
}

// A number as SVG reads it in any locale: digits, and a dot before decimals.
const std::regex kNumber("-?[0-9]+(\\.[0-9]+)?");

// Everything the section draws, checked as a browser would take it: one
// well-formed fragment, no script and no style attribute, and in each chart
// every coordinate a plain number inside the viewBox, every size positive.
void expect_drawable(const std::string& section, const std::string& what) {
  // Every failure reported below carries the case's name.
  SCOPED_TRACE(what);
  const Doc doc = parse(section);
  // The dump is cut so that a section of megabytes keeps the failure message readable.
  ASSERT_TRUE(doc) << "not well-formed: " << section.substr(0, 2000);
  std::string lower = section;
  // Lowercasing catches Style= or <SCRIPT written in any case.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_EQ(lower.find("style="), std::string::npos);
  EXPECT_EQ(lower.find("<script"), std::string::npos);
  EXPECT_EQ(lower.find("<style"), std::string::npos);

  int charts = 0;
  // Each svg is checked on its own, with its own viewBox as the bounds.
  each_element(xmlDocGetRootElement(doc.get()), [&](xmlNode* svg) {
    if (name_of(svg) != "svg") return;
    ++charts;
    EXPECT_EQ(attribute(svg, "role"), "img");
    EXPECT_FALSE(attribute(svg, "aria-label").empty());
    std::istringstream box(attribute(svg, "viewBox"));
    // These starting values fail the assertions below, so a missing or short viewBox fails instead
    // of passing with zeros.
    double x0 = -1, y0 = -1, width = 0, height = 0;
    box >> x0 >> y0 >> width >> height;
    ASSERT_EQ(x0, 0);
    ASSERT_EQ(y0, 0);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    // Horizontal attributes are bounded by the width, vertical ones and the radius by the height.
    const std::map<std::string, double> limits = {{"x", width},  {"cx", width}, {"x1", width},     {"x2", width},
                                                  {"width", width}, {"y", height}, {"cy", height}, {"y1", height},
                                                  {"y2", height}, {"height", height}, {"r", height}};
    // Counts the coordinate attributes found; a chart with none at all fails after the walk.
    int numbers = 0;
    each_element(svg->children, [&](xmlNode* node) {
      for (const auto& [name, most] : limits) {
        const std::string value = attribute(node, name.c_str());
        if (value.empty()) continue;
        ++numbers;
        // The pattern rejects exponents, comma decimals, nan, inf and a leading plus, so strtod
        // below reads the whole value. Inside the lambda an ASSERT ends only this element's visit,
        // and the walk goes on.
        ASSERT_TRUE(std::regex_match(value, kNumber)) << name_of(node) << ' ' << name << "=\"" << value << '"';
        const double number = std::strtod(value.c_str(), nullptr);
        EXPECT_GE(number, 0) << name_of(node) << ' ' << name;
        EXPECT_LE(number, most) << name_of(node) << ' ' << name;
        // A zero width, height or radius would draw nothing, so sizes must be strictly positive.
        if (name == "width" || name == "height" || name == "r") {
          EXPECT_GT(number, 0) << name_of(node);
        }
      }
      if (name_of(node) != "path") return;
      // "M x y L x y ...": each pair a point inside the drawing.
      std::istringstream path(attribute(node, "d"));
      std::string command, x, y;
      // Tokens are read as a command and then a pair, so commands must stand apart from their
      // numbers: "M10 20" fails the command check.
      while (path >> command) {
        ASSERT_TRUE(command == "M" || command == "L") << command;
        ASSERT_TRUE(path >> x >> y);
        for (const auto& [value, most] : {std::pair{x, width}, std::pair{y, height}}) {
          ASSERT_TRUE(std::regex_match(value, kNumber)) << value;
          EXPECT_GE(std::strtod(value.c_str(), nullptr), 0);
          EXPECT_LE(std::strtod(value.c_str(), nullptr), most);
        }
      }
    });
    EXPECT_GT(numbers, 0);
  });
  EXPECT_GE(charts, 1);
}

// failed is derived as tests minus passed; for example, campaign("a", 10, 9) has failed 1. Tests
// that need other values overwrite the fields afterwards.
TrendCampaign campaign(std::string name, std::int64_t tests, std::int64_t passed) {
  TrendCampaign c;
  c.name = std::move(name);
  c.time = "2026-12-13T17:50:00Z";
  c.tests = tests;
  c.passed = passed;
  c.failed = tests - passed;
  return c;
}

// listed is the sum of the three, so the list is consistent; the extreme cases below set the
// fields directly to make it inconsistent.
TrendCampaign with_list(TrendCampaign c, std::int64_t verified, std::int64_t failing, std::int64_t missing) {
  c.with_list = true;
  c.verified = verified;
  c.failing = failing;
  c.missing = missing;
  c.listed = verified + failing + missing;
  return c;
}

TrendCampaign compared(TrendCampaign c, std::int64_t newly_failing, std::int64_t fixed) {
  c.compared = true;
  c.newly_failing = newly_failing;
  c.fixed = fixed;
  return c;
}

// Three nightly campaigns: the first without a list, the first not compared.
std::vector<TrendCampaign> nightlies() {
  // The figures give the titles checked later: 990 of 1000 is 99 %, 678 of 1000 is 67.8 %, and the
  // changes add up to 290 + 2 = 292 newly failing and 0 + 5 = 5 fixed.
  return {campaign("nightly-4810", 1000, 990),
          compared(with_list(campaign("nightly-4811", 1000, 700), 10, 4, 2), 290, 0),
          compared(with_list(campaign("nightly-4812", 1000, 678), 12, 3, 1), 2, 5)};
}

std::vector<TrendCampaign> history(int count) {
  std::vector<TrendCampaign> campaigns;
  for (int at = 0; at < count; ++at) {
    // tests runs from 400 to 406 and passed from 300 to 399, so passed stays below tests; at = 1
    // gives 401 tests and 337 passed.
    TrendCampaign c = campaign("pipeline-" + std::to_string(at), 400 + at % 7, 300 + (at * 37) % 100);
    // Campaigns at 0, 3, 6 and so on have no list, and the one at 0 is never compared.
    if (at % 3 != 0) c = with_list(std::move(c), 200 + at, at % 11, at % 5);
    if (at > 0) c = compared(std::move(c), at % 4, at % 6);
    campaigns.push_back(std::move(c));
  }
  return campaigns;
}

// With no campaign there is no section at all, not even an empty one.
TEST(TrendChartsTest, NoCampaignNoSection) { EXPECT_EQ(trends_section({}), ""); }

TEST(TrendChartsTest, EveryHistoryDrawsWellFormedChartsInsideTheirDrawing) {
  // Each hostile string is used both as the name and as the time, since both are printed as text.
  std::vector<TrendCampaign> hostile;
  for (const std::string& name :
       {std::string("<script>alert(1)</script>"), std::string("a\"b'c&d<e>f"), std::string("\xff\xfe\x80 bytes"),
        std::string("\x01\x02\x7f\x1b[31m controls"), std::string(1 << 20, 'x'), std::string("%1%2 placeholders"),
        std::string("]]><!-- --><![CDATA["), std::string(), std::string("\xef\xbf\xbf nonchar"),
        std::string(300, 'e') + "\xc3\xa9\xc3\xa9\xc3\xa9", std::string(26, 'x') + "\xe2\x82\xac\xe2\x82\xac"}) {
    // Every hostile campaign has a list and a comparison, so the name passes through all three
    // charts.
    TrendCampaign c = compared(with_list(campaign(name, 10, 7), 5, 1, 1), 1, 2);
    c.time = name;
    hostile.push_back(std::move(c));
  }
  std::vector<TrendCampaign> extreme;
  // The tuples are tests, passed and failed, with failed set apart from tests minus passed: passed
  // above tests, negatives, zero tests, and the int64 limits.
  for (const auto& [tests, passed, failed] : {std::tuple{kMax, kMax, kMax}, std::tuple{kMax, 1L, kMax},
                                              std::tuple{kMin, kMin, kMin}, std::tuple{0L, 0L, 0L},
                                              std::tuple{0L, 5L, 3L}, std::tuple{-10L, -3L, 4L},
                                              std::tuple{10L, 40L, 30L}, std::tuple{10L, -40L, 50L},
                                              std::tuple{1L, 1L, 0L}}) {
    TrendCampaign c = campaign("extreme", tests, passed);
    c.failed = failed;
    extreme.push_back(std::move(c));
  }
  // Lists and changes of every odd size: empty, negative, inconsistent, at the limits.
  const std::int64_t lists[][4] = {{0, 0, 0, 0},       {kMax, kMax, kMax, kMax}, {kMin, kMin, kMin, kMin},
                                   {-5, 3, -2, 9},     {3, 300, 200, 100},       {kMax, 1, 0, 0},
                                   {10, 0, 0, 0},      {kMin, kMax, 0, kMax}};
  // Each row is listed, verified, failing, missing; the changes reuse verified and failing as
  // newly failing and fixed.
  for (std::size_t at = 0; at < std::size(lists); ++at) {
    TrendCampaign c = campaign("list-" + std::to_string(at), 5, 5);
    c.with_list = true;
    c.listed = lists[at][0];
    c.verified = lists[at][1];
    c.failing = lists[at][2];
    c.missing = lists[at][3];
    c.compared = true;
    c.newly_failing = lists[at][1];
    c.fixed = lists[at][2];
    extreme.push_back(std::move(c));
  }
  const struct Case {
    const char* what;
    std::vector<TrendCampaign> campaigns;
  } cases[] = {
      {"a nightly history", history(30)},
      {"a single campaign", {compared(with_list(campaign("only", 12, 12), 3, 0, 0), 0, 0)}},
      {"a single campaign without tests", {campaign("idle", 0, 0)}},
      {"no list, none compared", {campaign("a", 10, 5), campaign("b", 10, 9)}},
      {"every count zero", {compared(with_list(campaign("z1", 0, 0), 0, 0, 0), 0, 0),
                            compared(with_list(campaign("z2", 0, 0), 0, 0, 0), 0, 0)}},
      {"hostile names", hostile},
      {"extreme counts", extreme},
      {"a long history", history(700)},
  };
  for (const Case& c : cases) {
    const std::string section = trends_section(c.campaigns);
    expect_drawable(section, c.what);
    EXPECT_TRUE(section.starts_with("<section id=\"trends\"><h2>Trends</h2>")) << c.what;
    // These are plain substring searches, so they also forbid the same letters in any name or text
    // drawn by these cases.
    EXPECT_EQ(section.find("nan"), std::string::npos) << c.what;
    EXPECT_EQ(section.find("inf"), std::string::npos) << c.what;
    const Doc doc = parse(section);
    ASSERT_TRUE(doc);
    // The pass rate is always drawn, one mark per campaign.
    xmlNode* rates = figure(doc, "trend-pass-rate");
    ASSERT_NE(rates, nullptr) << c.what;
    // Every history here is below kMostTrendCampaigns, so each campaign keeps its mark.
    EXPECT_EQ(mark_titles(rates).size(), c.campaigns.size()) << c.what;
  }
}

TEST(TrendChartsTest, HostileNamesAreEscapedCutAndNeverFilledIn) {
  std::vector<TrendCampaign> campaigns = {campaign("<script>alert(1)</script>", 4, 2),
                                          campaign("%2%1 & more", 4, 4), campaign(std::string(100000, 'n'), 4, 1)};
  const std::string section = trends_section(campaigns);
  // In the raw section the name appears escaped, and the format's placeholders stay as written,
  // not filled in.
  EXPECT_NE(section.find("&lt;script&gt;alert(1)&lt;/script&gt;: pass rate 50%"), std::string::npos);
  EXPECT_NE(section.find("%2%1 &amp; more: pass rate 100%"), std::string::npos);
  const Doc doc = parse(section);
  ASSERT_TRUE(doc);
  const std::vector<std::string> titles = mark_titles(figure(doc, "trend-pass-rate"));
  ASSERT_EQ(titles.size(), 3u);
  // After parsing, the title reads the name unescaped, with the counts behind it.
  EXPECT_TRUE(titles[0].starts_with("<script>alert(1)</script>: pass rate 50% (2 of 4 tests passed)")) << titles[0];
  // A long name is cut to a title's length, marked, and the page stays small.
  EXPECT_TRUE(titles[2].starts_with(std::string(80, 'n') + "\xe2\x80\xa6: pass rate 25%")) << titles[2];
  // The uncut 100,000-character name would alone exceed this bound.
  EXPECT_LT(section.size(), 20000u);
}

TEST(TrendChartsTest, EachMarkIsTitledWithItsCampaignAndFigure) {
  const std::string section = trends_section(nightlies());
  const Doc doc = parse(section);
  ASSERT_TRUE(doc);
  const struct Case {
    const char* figure;
    std::vector<std::string> titles;  // the start of each, in the order drawn
  } cases[] = {
      {"trend-pass-rate",
       {"nightly-4810: pass rate 99% (990 of 1,000 tests passed)\n2026-12-13T17:50:00Z",
        "nightly-4811: pass rate 70% (700 of 1,000 tests passed)\n2026-12-13T17:50:00Z",
        "nightly-4812: pass rate 67.8% (678 of 1,000 tests passed)\n2026-12-13T17:50:00Z"}},
      // Only the campaigns set against a list, and only those compared.
      {"trend-requirements",
       {"nightly-4811: 10 verified, 4 failing, 2 missing (16 listed)",
        "nightly-4812: 12 verified, 3 failing, 1 missing (16 listed)"}},
      {"trend-changes", {"nightly-4811: 290 newly failing, 0 fixed", "nightly-4812: 2 newly failing, 5 fixed"}},
  };
  for (const Case& c : cases) {
    xmlNode* chart = figure(doc, c.figure);
    ASSERT_NE(chart, nullptr) << c.figure;
    const std::vector<std::string> titles = mark_titles(chart);
    ASSERT_EQ(titles.size(), c.titles.size()) << c.figure;
    for (std::size_t at = 0; at < titles.size(); ++at) {
      EXPECT_TRUE(titles[at].starts_with(c.titles[at])) << c.figure << ": " << titles[at];
    }
    // The chart's own title says what it shows, for a screen reader too.
    xmlNode* svg = svg_of(chart);
    // The title must be the very first child node of the svg, with no text node before it.
    ASSERT_NE(svg->children, nullptr);
    EXPECT_EQ(name_of(svg->children), "title");
    EXPECT_EQ(content(svg->children), attribute(svg, "aria-label"));
  }
  // The label names the first and last campaigns with their rates, and the count of all campaigns
  // drawn.
  EXPECT_EQ(attribute(svg_of(figure(doc, "trend-pass-rate")), "aria-label"),
            "Pass rate over 3 campaigns: 99% in the first, nightly-4810; 67.8% in the last, nightly-4812.");
  // Only campaigns with a comparison count here: 2 of 3, with the totals 292 and 5.
  EXPECT_EQ(attribute(svg_of(figure(doc, "trend-changes")), "aria-label"),
            "Changes since the campaign before, for the campaigns compared (2 of 3): 292 newly failing and 5 fixed "
            "in all.");
}

// The idle campaign has no pass rate, so the line has two pieces, a to b and c to d: two M and two
// L commands. Its circle is still drawn, with class none, while 90 % and 80 % get ok, 50 % warn,
// and 20 % ko.
TEST(TrendChartsTest, ACampaignWithoutTestsBreaksTheLineAndKeepsItsMark) {
  const std::vector<TrendCampaign> campaigns = {campaign("a", 10, 9), campaign("b", 10, 8), campaign("idle", 0, 0),
                                                campaign("c", 10, 5), campaign("d", 10, 2)};
  const Doc doc = parse(trends_section(campaigns));
  ASSERT_TRUE(doc);
  xmlNode* chart = figure(doc, "trend-pass-rate");
  ASSERT_NE(chart, nullptr);
  std::string path;
  std::vector<std::string> circles;
  // Walking from the figure also walks the elements after it; with no list and no comparison only
  // the pass-rate chart exists, so every path and circle found is its own.
  each_element(chart, [&](xmlNode* node) {
    if (name_of(node) == "path") path = attribute(node, "d");
    if (name_of(node) == "circle") circles.push_back(attribute(node, "class"));
  });
  EXPECT_EQ(std::count(path.begin(), path.end(), 'M'), 2) << path;
  EXPECT_EQ(std::count(path.begin(), path.end(), 'L'), 2) << path;
  EXPECT_EQ(circles, (std::vector<std::string>{"ok", "ok", "none", "warn", "ko"}));
  EXPECT_TRUE(mark_titles(chart)[2].starts_with("idle: no test\n")) << mark_titles(chart)[2];
}

TEST(TrendChartsTest, ChartsWithNothingToShowAreLeftOut) {
  const struct Case {
    bool list, compare;
    std::set<std::string> figures;
  } cases[] = {
      {false, false, {"trend-pass-rate"}},
      {true, false, {"trend-pass-rate", "trend-requirements"}},
      {false, true, {"trend-pass-rate", "trend-changes"}},
      {true, true, {"trend-pass-rate", "trend-requirements", "trend-changes"}},
  };
  for (const Case& c : cases) {
    std::vector<TrendCampaign> campaigns = {campaign("first", 5, 4), campaign("second", 5, 5)};
    // A list's counts or changes without their flag do not count.
    campaigns[0].listed = campaigns[0].verified = 9;
    campaigns[0].newly_failing = 3;
    // Only the second campaign gets the flags, so one campaign is enough to draw a chart.
    if (c.list) campaigns[1] = with_list(campaigns[1], 1, 1, 1);
    if (c.compare) campaigns[1] = compared(campaigns[1], 1, 1);
    const Doc doc = parse(trends_section(campaigns));
    ASSERT_TRUE(doc);
    // The flags are printed as 0 or 1 to name the failing case.
    EXPECT_EQ(figure_ids(doc), c.figures) << c.list << c.compare;
  }
}

TEST(TrendChartsTest, AHistoryOfAnyLengthDrawsItsLatestThousand) {
  // Exactly the cap draws every campaign and shows no notice.
  const std::string thousand = trends_section(history(static_cast<int>(kMostTrendCampaigns)));
  // Out of 5,000 campaigns only the last thousand, pipeline-4000 to pipeline-4999, are drawn.
  const std::string section = trends_section(history(5000));
  expect_drawable(section, "5,000 campaigns");
  EXPECT_NE(section.find("Only the last 1,000 campaigns are drawn."), std::string::npos);
  EXPECT_EQ(thousand.find("Only the last"), std::string::npos);
  const Doc doc = parse(section);
  ASSERT_TRUE(doc);
  const std::vector<std::string> titles = mark_titles(figure(doc, "trend-pass-rate"));
  ASSERT_EQ(titles.size(), kMostTrendCampaigns);
  EXPECT_TRUE(titles.front().starts_with("pipeline-4000: ")) << titles.front();
  EXPECT_TRUE(titles.back().starts_with("pipeline-4999: ")) << titles.back();
  // No more than the latest thousand cost room on the page.
  EXPECT_LT(section.size(), thousand.size() + thousand.size() / 10);
  EXPECT_LT(section.size(), 2u << 20);
}

// The texts a person reads are in the reader's language; the coordinates are
// SVG's numbers, whatever the process's locale.
TEST(TrendChartsTest, CoordinatesStayPlainNumbersInAnyLanguage) {
  ::setenv("ZORVEXDIR", tool_build_dir().c_str(), 1);
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::setenv("LANG", "fr_FR.UTF-8", 1);
  // The catalogue is loaded again after LANG changes, so the section's texts come out in French.
  load_catalogue();
  // The system may lack this locale; the test still checks the catalogue and then reports a skip.
  const bool comma_numbers = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
  const std::string section = trends_section(nightlies());
  // The locale and catalogue are restored before the checks, since strtod in expect_drawable reads
  // numbers in the current locale, and later tests expect English.
  std::setlocale(LC_NUMERIC, "C");
  ::setenv("LANG", "C", 1);
  load_catalogue();

  expect_drawable(section, "in French");
  EXPECT_TRUE(section.starts_with("<section id=\"trends\"><h2>Tendances</h2>"));
  EXPECT_NE(section.find("nightly-4812\u00a0: taux de réussite 67,8\u202f% (678 tests réussis sur 1\u202f000)"),
            std::string::npos);
  EXPECT_NE(section.find("nightly-4812\u00a0: 12 vérifiées, 3 en échec, 1 manquantes (16 dans la liste)"),
            std::string::npos);
  // Some coordinate has decimals, and they are written with a dot.
  EXPECT_TRUE(std::regex_search(section, std::regex("=\"[0-9]+\\.[0-9]+\""))) << "no decimal coordinate to look at";
  // The skip comes after the checks, so the catalogue's texts are tested even without the locale.
  if (!comma_numbers) GTEST_SKIP() << "no fr_FR.UTF-8 locale: only the catalogue changed";
}

}  // namespace
}  // namespace html
