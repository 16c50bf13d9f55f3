#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pages/report_pages.h"
#include "pages/report_pass.h"
#include "testsupport/tool_run.h"
#include "web/valid_text.h"

namespace fs = std::filesystem;

namespace {

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t found = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
  return found;
}

// The text between `open` and the next `close` after `from`; npos-safe.
std::string between(const std::string& text, const std::string& open, const std::string& close, std::size_t from = 0) {
  std::size_t at = text.find(open, from);
  if (at == std::string::npos) return {};
  at += open.size();
  return text.substr(at, text.find(close, at) - at);
}

std::vector<std::string> all_between(const std::string& text, const std::string& open, const std::string& close) {
  std::vector<std::string> found;
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    found.push_back(between(text, open, close, at));
  }
  return found;
}

std::string grouped(long value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// The navigation at the top of a page and the one at its foot.
std::pair<std::string, std::string> navs(const std::string& page) {
  const std::string open = "<nav class=\"pages\">";
  std::size_t last = page.rfind(open);
  return {between(page, open, "</nav>"), last == std::string::npos ? "" : between(page, open, "</nav>", last)};
}

// The address of the link named `text` in `html`, empty when none.
std::string link_named(const std::string& html, const std::string& text) {
  std::size_t at = html.find("\">" + text + "</a>");
  if (at == std::string::npos) return {};
  std::size_t start = html.rfind("href=\"", at) + 6;
  return html.substr(start, at - start);
}

struct Shape {
  int services = 0, tests = 0;
  const char* report_name = "big";
  std::size_t name_bytes = 0;   // services named "svcN" padded with 'x' to this length
  std::size_t comment_bytes = 300;
  bool notes = true;            // requirements and a listing per test
};

std::string service_name(int number, const Shape& shape) {
  std::string name = "svc" + std::to_string(number);
  if (name.size() < shape.name_bytes) name += std::string(shape.name_bytes - name.size(), 'x');
  return name;
}

class PageLayoutTest : public ::testing::Test {
 protected:
  // SERVICES services of TESTS tests; every third test fails; each test has
  // a long comment, a requirement of its own and a shared one, and a listing.
  std::string report(const Shape& shape, int& failed, const std::string& file_name = "big.req.xml") {
    std::string file = (dir_ / file_name).string();
    std::ofstream out(file, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<RUN TESTSUITE_PATH=\"/s\" AUTHOR=\"qa\" STATUS=\"KO\">\n<REPORT_INFO";
    if (shape.report_name != nullptr) out << " REPORT_NAME=\"" << shape.report_name << "\"";
    out << "></REPORT_INFO>\n";
    failed = 0;
    std::string words(shape.comment_bytes, 'w');
    for (int s = 1; s <= shape.services; ++s) {
      int ko = (shape.tests + 2) / 3;
      out << "<SERVICE NAME=\"" << service_name(s, shape) << "\" TYPE=\"unit\" STATUS=\"KO\" NB_VALID=\""
          << shape.tests - ko << "\" NB_INVALID=\"" << ko << "\" NB_TEST=\"" << shape.tests << "\">\n";
      for (int t = 1; t <= shape.tests; ++t) {
        bool bad = t % 3 == 1;
        failed += bad ? 1 : 0;
        out << "<TEST NAME=\"t" << t << "\" STATUS=\"" << (bad ? "KO" : "OK") << "\"><COMMENT>" << words
            << "</COMMENT>";
        if (shape.notes) {
          out << "<REQUIREMENTS><REQUIREMENT NAME=\"REQ_" << s << "_" << t << "\" STATUS=\"" << (bad ? "KO" : "OK")
              << "\" VALUE=\"\"></REQUIREMENT><REQUIREMENT NAME=\"SHARED\" STATUS=\"OK\" VALUE=\"\"></REQUIREMENT>"
              << "</REQUIREMENTS><COVERAGE_RESULT MODULE=\"m" << s % 7
              << ".c\"><COVERAGE_DETAILS BRANCH_NUMBER=\"2\" COVERED_BRANCH=\"1\" CODE=\"if (x)\">"
              << "</COVERAGE_DETAILS></COVERAGE_RESULT>";
        }
        out << "</TEST>\n";
      }
      out << "</SERVICE>\n";
    }
    out << "</RUN>";
    return file;
  }

  // The report's pages, by path, after a check that none is over the limit.
  std::map<fs::path, std::string> render(const std::string& file, html::ReportPages& pages) {
    EXPECT_TRUE(pages.open());
    html::ReadError error;
    EXPECT_TRUE(html::read_report(file, pages, error)) << error.message;
    EXPECT_TRUE(pages.write());
    std::map<fs::path, std::string> texts;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
      if (entry.path().extension() != ".html" || entry.path().filename() == "index.html") continue;
      EXPECT_LE(fs::file_size(entry.path()), html::kPageLimit) << entry.path();
      texts[entry.path()] = read_file(entry.path());
    }
    return texts;
  }

  // Every link lands on a file, and with a fragment on an element of that
  // id; returns how many were followed.
  static std::size_t expect_links_land(const std::map<fs::path, std::string>& texts) {
    std::map<fs::path, std::set<std::string>> ids;
    for (const auto& [path, text] : texts) {
      for (const std::string& id : all_between(text, " id=\"", "\"")) ids[path].insert(id);
    }
    std::size_t checked = 0;
    for (const auto& [path, text] : texts) {
      for (const std::string& address : all_between(text, "href=\"", "\"")) {
        if (address.ends_with(".css")) continue;
        std::size_t hash = address.find('#');
        fs::path target = hash == 0 ? path : (path.parent_path() / address.substr(0, hash)).lexically_normal();
        EXPECT_TRUE(fs::exists(target)) << path << " links to a missing page " << address;
        if (hash != std::string::npos && ids.count(target)) {
          EXPECT_TRUE(ids[target].count(address.substr(hash + 1))) << path << " links to a missing anchor " << address;
        }
        ++checked;
      }
    }
    return checked;
  }

  // The pages the overview lists, in its lists' order: each link's address
  // (from the overview) and text.
  static std::vector<std::pair<std::string, std::string>> listed(const std::string& overview) {
    std::vector<std::pair<std::string, std::string>> items;
    for (const std::string& list : all_between(overview, "<ol class=\"pages\">", "</ol>")) {
      for (const std::string& item : all_between(list, "<li><a href=\"", "</a></li>")) {
        std::size_t end = item.find("\">");
        items.emplace_back(item.substr(0, end), item.substr(end + 2));
      }
    }
    return items;
  }

  // The names of a page's rows, as its list should name them: services by
  // their summaries, requirements by their heads, other tables by the
  // service their rows link to.
  static std::vector<std::string> row_names(const std::string& file, const std::string& page,
                                            const std::function<std::string(int)>& name_of) {
    const std::string main = between(page, "<main>", "</main>");
    if (file.starts_with("services-")) {
      return all_between(main, "<summary><b class=\"ko\">KO</b> <span class=\"subject\">", "</span>");
    }
    if (file.starts_with("requirements-")) {
      std::vector<std::string> names;
      for (const std::string& row : all_between(between(main, "<tbody>", "</tbody>"), "<tr", "</th>")) {
        names.push_back(row.substr(row.find("<th>") + 4));
      }
      return names;
    }
    std::vector<std::string> names;
    for (const std::string& row : all_between(between(main, "<tbody>", "</tbody>"), "<tr", "</tr>")) {
      names.push_back(name_of(std::stoi(between(row, "#s", "\""))));
    }
    return names;
  }

  // Each page the overview lists is named by its first and last rows, and
  // each list's pages follow one another by their "Next page" links.
  static void expect_lists_name_their_pages(const std::map<fs::path, std::string>& texts, const fs::path& overview,
                                            const std::function<std::string(int)>& name_of,
                                            std::set<std::string>& series) {
    std::string expected_next;
    for (const auto& [address, text] : listed(texts.at(overview))) {
      const fs::path path = (overview.parent_path() / address).lexically_normal();
      ASSERT_TRUE(texts.count(path)) << address;
      const std::string file = path.filename().string();
      series.insert(file.substr(0, file.rfind('-')));
      std::vector<std::string> names = row_names(file, texts.at(path), name_of);
      ASSERT_FALSE(names.empty()) << file;
      const std::string first = html::cut_text(names.front(), html::kCutNameBytes);
      const std::string last = html::cut_text(names.back(), html::kCutNameBytes);
      EXPECT_EQ(text, first == last ? first : first + " – " + last) << file;
      if (!expected_next.empty()) {
        EXPECT_EQ(expected_next, file) << "the page before " << file << " leads elsewhere";
      }
      expected_next = link_named(navs(texts.at(path)).first, "Next page");
    }
  }

  TempDir dir_;
};

TEST_F(PageLayoutTest, ALargeReportBecomesPagesUnderTheLimitWhoseLinksAllLand) {
  int failed = 0;
  std::string file = report(Shape{150, 90}, failed);  // 13,500 tests, a report of about 12 MB
  write_file(dir_ / "index.html", "<!DOCTYPE html><title>campaign</title>");
  html::ReportPages pages(html::PagePlace{dir_.path().string(), "big.html", "index.html", "big.req.xml"});
  std::map<fs::path, std::string> texts = render(file, pages);
  ASSERT_TRUE(texts.count(dir_ / "big.html"));
  ASSERT_GT(texts.size(), 4u) << "the report was not split";
  const std::string& overview = texts[dir_ / "big.html"];
  EXPECT_NE(overview.find("Failed tests (" + grouped(failed) + ")"), std::string::npos);
  EXPECT_NE(overview.find("<dt>Tests</dt><dd>13,500</dd>"), std::string::npos);
  EXPECT_EQ(count(overview, "<td class=\"test\">"), 1000u) << "the overview lists the first 1,000 failed tests";

  // Every test once over the service pages, every failed test once over the
  // pages of all failed tests.
  std::size_t tests = 0, failed_rows = 0;
  for (const auto& [path, text] : texts) {
    std::string name = path.filename().string();
    if (name.starts_with("services-")) tests += count(text, "<li id=\"s");
    if (name.starts_with("failed-")) failed_rows += count(text, "<td class=\"test\">");
  }
  EXPECT_EQ(tests, 150u * 90u);
  EXPECT_EQ(failed_rows, static_cast<std::size_t>(failed));

  // The same links at the top and the foot of every page, the campaign's
  // first; on sub-pages the overview's next.
  for (const auto& [path, text] : texts) {
    auto [top, bottom] = navs(text);
    EXPECT_EQ(count(text, "<nav"), 2u) << path;
    EXPECT_EQ(top, bottom) << path;
    const bool sub_page = path.parent_path().filename() == "big.pages";
    EXPECT_TRUE(top.starts_with(sub_page ? "<a href=\"../index.html\">Campaign</a><a href=\"../big.html\">Overview</a>"
                                         : "<a href=\"index.html\">Campaign</a><a href=\"#failed\">"))
        << path << ": " << top;
  }
  // Every link lands: on a page, and on an element with the id it names.
  EXPECT_GT(expect_links_land(texts), 50000u);
  // The summary's page of a requirement holds its entry.
  std::string page = pages.requirement_page("REQ_150_90");
  EXPECT_NE(read_file(dir_ / page).find("id=\"r-REQ_150_90\""), std::string::npos) << page;
}

TEST_F(PageLayoutTest, TheOverviewNamesEachPageByItsFirstAndLastRows) {
  int failed = 0;
  std::string file = report(Shape{150, 90}, failed);
  html::ReportPages pages(html::PagePlace{dir_.path().string(), "big.html"});
  std::map<fs::path, std::string> texts = render(file, pages);
  std::set<std::string> series;
  expect_lists_name_their_pages(texts, dir_ / "big.html", [](int n) { return "svc" + std::to_string(n); }, series);
  EXPECT_EQ(series, (std::set<std::string>{"services", "failed", "requirements", "coverage"}));
  std::size_t sub_pages = 0;
  for (const auto& [path, text] : texts) sub_pages += path.parent_path().filename() == "big.pages" ? 1 : 0;
  EXPECT_EQ(listed(texts[dir_ / "big.html"]).size(), sub_pages) << "a page the overview does not list";
}

TEST_F(PageLayoutTest, AServicesTableTooLargeForTheOverviewGetsPagesOfItsOwn) {
  // 12,000 services of long names: their table takes more than a page.
  Shape shape{12000, 1};
  shape.name_bytes = 300;
  shape.comment_bytes = 10;
  shape.notes = false;
  int failed = 0;
  std::string file = report(shape, failed);
  html::ReportPages pages(html::PagePlace{dir_.path().string(), "big.html"});
  std::map<fs::path, std::string> texts = render(file, pages);
  ASSERT_TRUE(fs::exists(dir_ / "big.pages/service-list-2.html")) << "the table is not on pages of its own";

  // Every service's row exactly once over the overview and those pages.
  std::map<std::string, int> rows;
  for (const auto& [path, text] : texts) {
    const std::string name = path.filename().string();
    if (name != "big.html" && !name.starts_with("service-list-")) continue;
    for (const std::string& body : all_between(text, "<table class=\"grid services\">", "</table>")) {
      for (const std::string& row : all_between(body, "<tr><td><a href=\"", "\"")) ++rows[row.substr(row.find('#'))];
    }
  }
  EXPECT_EQ(rows.size(), 12000u);
  for (const auto& [service, times] : rows) ASSERT_EQ(times, 1) << service;

  const std::string& overview = texts[dir_ / "big.html"];
  EXPECT_EQ(overview.find("more services"), std::string::npos);
  std::set<std::string> series;
  expect_lists_name_their_pages(texts, dir_ / "big.html", [&](int n) { return service_name(n, shape); }, series);
  EXPECT_EQ(series, (std::set<std::string>{"services", "service-list", "failed"}));
  EXPECT_NE(overview.find(">svc1" + std::string(36, 'x') + "… – svc"), std::string::npos)
      << "names cut to 40 bytes";
  expect_links_land(texts);
}

TEST_F(PageLayoutTest, ASmallReportKeepsOnePage) {
  int failed = 0;
  std::string file = report(Shape{3, 4}, failed);
  html::ReportPages pages(html::PagePlace{dir_.path().string(), "big.html"});
  std::map<fs::path, std::string> texts = render(file, pages);
  EXPECT_FALSE(fs::exists(dir_ / "big.pages"));
  const std::string& page = texts[dir_ / "big.html"];
  EXPECT_EQ(count(page, "<li id=\"s"), 12u);
  EXPECT_EQ(count(page, "rowspan=\"2\""), 3u) << "each service once beside its two failed tests";
  EXPECT_EQ(page.find('\x01'), std::string::npos);
  EXPECT_EQ(navs(page).first, navs(page).second);
  EXPECT_EQ(pages.requirement_page("SHARED"), "big.html");
}

// What names the report on its page, and whether the page leads back to a
// campaign: its REPORT_NAME or else its file's name; the campaign's index
// when it has one.
TEST_F(PageLayoutTest, APageIsNamedByItsReportAndLeadsToItsCampaignOnlyInOne) {
  struct Case {
    const char* report_name;
    std::string file_name, index;
    std::string title, campaign_link, footer;
  };
  const std::vector<Case> cases = {
      {"stack", "stack.req.xml", "", "Requirement report: stack (KO)", "", "of stack."},
      {nullptr, "plain.req.xml", "index.html", "Requirement report: plain.req.xml (KO)", "index.html",
       "of plain.req.xml."},
      {nullptr, "", "runs #2/index.html", "Requirement report (KO)", "runs%20%232/index.html",
       "from a report without a name."},
  };
  for (const Case& c : cases) {
    Shape shape{2, 2};
    shape.report_name = c.report_name;
    int failed = 0;
    std::string file = report(shape, failed, "report.req.xml");
    html::ReportPages pages(html::PagePlace{dir_.path().string(), "r.html", c.index, c.file_name});
    const std::string page = render(file, pages)[dir_ / "r.html"];
    EXPECT_EQ(between(page, "<title>", "</title>"), c.title);
    const std::string name = c.report_name ? c.report_name : c.file_name;
    EXPECT_EQ(between(page, "<h1>", "</h1>"), "<b class=\"ko\">KO</b> Requirement report" +
                                                  (name.empty() ? "" : " <span class=\"subject\">" + name + "</span>"));
    const std::string footer = between(page, "<footer>", "</footer>");
    EXPECT_TRUE(footer.ends_with(c.footer + "</p>")) << footer;
    auto [top, bottom] = navs(page);
    EXPECT_EQ(top, bottom);
    EXPECT_EQ(link_named(top, "Campaign"), c.campaign_link) << top;
    EXPECT_EQ(count(page, ">Campaign</a>"), c.index.empty() ? 0u : 2u);
  }
}

}  // namespace
