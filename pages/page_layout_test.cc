#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "pages/report_pages.h"
#include "pages/report_pass.h"
#include "testsupport/tool_run.h"

namespace fs = std::filesystem;

namespace {

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t found = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
  return found;
}

class PageLayoutTest : public ::testing::Test {
 protected:
  // SERVICES services of TESTS tests; every third test fails; each test has
  // a long comment, a requirement of its own and a shared one, and a listing.
  std::string report(int services, int tests, int& failed) {
    std::string file = (dir_ / "big.req.xml").string();
    std::ofstream out(file, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<RUN TESTSUITE_PATH=\"/s\" AUTHOR=\"qa\" STATUS=\"KO\">\n"
           "<REPORT_INFO REPORT_NAME=\"big\"></REPORT_INFO>\n";
    failed = 0;
    std::string words(300, 'w');
    for (int s = 1; s <= services; ++s) {
      int ko = (tests + 2) / 3;
      out << "<SERVICE NAME=\"svc" << s << "\" TYPE=\"unit\" STATUS=\"KO\" NB_VALID=\"" << tests - ko
          << "\" NB_INVALID=\"" << ko << "\" NB_TEST=\"" << tests << "\">\n";
      for (int t = 1; t <= tests; ++t) {
        bool bad = t % 3 == 1;
        failed += bad ? 1 : 0;
        out << "<TEST NAME=\"t" << t << "\" STATUS=\"" << (bad ? "KO" : "OK") << "\"><COMMENT>" << words
            << "</COMMENT><REQUIREMENTS><REQUIREMENT NAME=\"REQ_" << s << "_" << t << "\" STATUS=\""
            << (bad ? "KO" : "OK") << "\" VALUE=\"\"></REQUIREMENT><REQUIREMENT NAME=\"SHARED\" STATUS=\"OK\" "
            << "VALUE=\"\"></REQUIREMENT></REQUIREMENTS><COVERAGE_RESULT MODULE=\"m" << s % 7
            << ".c\"><COVERAGE_DETAILS BRANCH_NUMBER=\"2\" COVERED_BRANCH=\"1\" CODE=\"if (x)\">"
            << "</COVERAGE_DETAILS></COVERAGE_RESULT></TEST>\n";
      }
      out << "</SERVICE>\n";
    }
    out << "</RUN>";
    return file;
  }

  TempDir dir_;
};

TEST_F(PageLayoutTest, ALargeReportBecomesPagesUnderTheLimitWhoseLinksAllLand) {
  int failed = 0;
  std::string file = report(150, 90, failed);  // 13,500 tests, a report of about 12 MB
  html::ReportPages pages(html::PagePlace{dir_.path().string(), "big.html"});
  ASSERT_TRUE(pages.open());
  html::ReadError error;
  ASSERT_TRUE(html::read_report(file, pages, error)) << error.message;
  ASSERT_TRUE(pages.write());

  std::map<fs::path, std::string> texts;
  for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
    if (entry.path().extension() != ".html") continue;
    EXPECT_LE(fs::file_size(entry.path()), html::kPageLimit) << entry.path();
    texts[entry.path()] = read_file(entry.path());
  }
  ASSERT_TRUE(texts.count(dir_ / "big.html"));
  ASSERT_GT(texts.size(), 4u) << "the report was not split";
  const std::string& overview = texts[dir_ / "big.html"];
  EXPECT_NE(overview.find("Failed tests (" + std::to_string(failed) + ")"), std::string::npos);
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

  // Every link to a page of this report lands on an element with that id.
  std::map<fs::path, std::set<std::string>> ids;
  for (const auto& [path, text] : texts) {
    for (std::size_t at = text.find(" id=\""); at != std::string::npos; at = text.find(" id=\"", at + 1)) {
      ids[path].insert(text.substr(at + 5, text.find('"', at + 5) - at - 5));
    }
  }
  std::size_t checked = 0;
  for (const auto& [path, text] : texts) {
    for (std::size_t at = text.find("href=\""); at != std::string::npos; at = text.find("href=\"", at + 1)) {
      std::string address = text.substr(at + 6, text.find('"', at + 6) - at - 6);
      std::size_t hash = address.find('#');
      if (hash == std::string::npos) continue;
      fs::path target = hash == 0 ? path : (path.parent_path() / address.substr(0, hash)).lexically_normal();
      auto found = ids.find(target);
      ASSERT_NE(found, ids.end()) << path << " links to a missing page " << address;
      ASSERT_TRUE(found->second.count(address.substr(hash + 1))) << path << " links to a missing anchor " << address;
      ++checked;
    }
  }
  EXPECT_GT(checked, 50000u);
  // The summary's page of a requirement holds its entry.
  std::string page = pages.requirement_page("REQ_150_90");
  EXPECT_NE(read_file(dir_ / page).find("id=\"r-REQ_150_90\""), std::string::npos) << page;
}

TEST_F(PageLayoutTest, ASmallReportKeepsOnePage) {
  int failed = 0;
  std::string file = report(3, 4, failed);
  html::ReportPages pages(html::PagePlace{dir_.path().string(), "big.html"});
  ASSERT_TRUE(pages.open());
  html::ReadError error;
  ASSERT_TRUE(html::read_report(file, pages, error)) << error.message;
  ASSERT_TRUE(pages.write());
  EXPECT_FALSE(fs::exists(dir_ / "big.pages"));
  std::string page = read_file(dir_ / "big.html");
  EXPECT_EQ(count(page, "<li id=\"s"), 12u);
  EXPECT_EQ(count(page, "rowspan=\"2\""), 3u) << "each service once beside its two failed tests";
  EXPECT_EQ(page.find('\x01'), std::string::npos);
  EXPECT_EQ(pages.requirement_page("SHARED"), "big.html");
}

}  // namespace
