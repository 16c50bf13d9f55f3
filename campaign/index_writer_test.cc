/*
 * Tests the campaign index writer by writing small summary files into a temporary directory's
 * "pages" folder, feeding them to an IndexWriter that writes into a sibling "out" folder, and
 * checking the HTML it produces. The fixture makes only "pages"; each test makes "out" before
 * calling open(). One test checks that a small campaign stays in one index.html linking through
 * "../pages/". The other adds enough reports to push the reports table and the traceability onto
 * index.pages/, and checks every page against kPageLimit.
 */
#include "campaign/index_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "testsupport/tool_run.h"
#include "web/markup.h"

namespace fs = std::filesystem;

namespace {

class IndexWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "pages");
  }

  // A summary of report NUMBER naming REQUIREMENTS requirements of its own,
  // every other one failing.
  std::string summary(int number, int requirements) {
    std::string name = "r" + std::to_string(number);
    // Every report claims 10 tests, 9 passed and 1 failed, with status KO; requirement statuses
    // alternate by index, so with two requirements _0 is OK and _1 is KO, each with 2 covering and
    // 1 failing test.
    std::string text = "{\"format\": \"trepgen-html summary 1\", \"report\": \"" + name + ".req.xml\", \"label\": \"" +
                       name + "\", \"page\": \"" + name + ".html\", \"name\": \"" + name +
                       "\", \"status\": \"KO\", \"tests\": 10, \"passed\": 9, \"failed\": 1, \"requirements\": [";
    for (int at = 0; at < requirements; ++at) {
      text += std::string(at ? "," : "") + "{\"name\": \"REQUIREMENT_WITH_A_RATHER_LONG_NAME_" + name + "_" +
              std::to_string(at) + "\", \"status\": \"" + (at % 2 ? "KO" : "OK") +
              "\", \"covering\": 2, \"failing\": 1, \"page\": \"" + name + ".html\"}";
    }
    text += "], \"failed_tests\": [], \"test_list\": []}";
    fs::path file = dir_ / "pages" / (name + ".summary.json");
    std::ofstream(file) << text;
    return file.string();
  }

  TempDir dir_;
};

TEST_F(IndexWriterTest, AFewSummariesMakeOneIndexPage) {
  html::IndexWriter index((dir_ / "out").string());
  fs::create_directories(dir_ / "out");
  ASSERT_TRUE(index.open());
  for (int number = 1; number <= 3; ++number) ASSERT_TRUE(index.add_summary(summary(number, 2), "../pages/"));
  ASSERT_TRUE(index.write());
  // Three reports with two requirements each fit in the index, so no pages directory is made.
  EXPECT_FALSE(fs::exists(dir_ / "out" / "index.pages"));
  std::string page = read_file(dir_ / "out" / "index.html");
  EXPECT_NE(page.find("<a href=\"../pages/r2.html\">r2</a>"), std::string::npos);
  // r3's requirement _1 is KO, and its traceability link carries the "r-" anchor and both counts.
  EXPECT_NE(page.find("href=\"../pages/r3.html#r-REQUIREMENT_WITH_A_RATHER_LONG_NAME_r3_1\">r3: 2 covering, 1 failing"),
            std::string::npos);
  EXPECT_EQ(page.find('\x01'), std::string::npos);
  // The failing requirements first.
  EXPECT_LT(page.find("LONG_NAME_r3_1<"), page.find("LONG_NAME_r1_0<"));
}

TEST_F(IndexWriterTest, ACampaignTooLargeForOnePageGoesToPagesUnderTheLimit) {
  fs::create_directories(dir_ / "out");
  html::IndexWriter index((dir_ / "out").string());
  ASSERT_TRUE(index.open());
  // 4000 reports with 6 long-named requirements each give 24,000 traceability rows, more than one
  // page may hold.
  constexpr int kReports = 4000, kEach = 6;
  for (int number = 1; number <= kReports; ++number) ASSERT_TRUE(index.add_summary(summary(number, kEach), "../pages/"));
  ASSERT_TRUE(index.write());

  std::map<std::string, int> rows;  // requirement rows over the traceability pages
  int report_rows = 0;
  std::string last_status = "KO";
  for (const auto& entry : fs::recursive_directory_iterator(dir_ / "out")) {
    if (entry.path().extension() != ".html") continue;
    EXPECT_LE(fs::file_size(entry.path()), html::kPageLimit) << entry.path();
    std::string text = read_file(entry.path());
    EXPECT_EQ(text.find('\x01'), std::string::npos);
    std::string name = entry.path().filename().string();
    if (name.starts_with("traceability-")) {
      // These pages sit in out/index.pages/, one level below the index, so report links need one
      // more "../".
      EXPECT_NE(text.find("href=\"../../pages/r"), std::string::npos) << "links from a page one level down";
      EXPECT_EQ(text.find("href=\"../pages/"), std::string::npos);
      // Each row starts with its anchor, then its requirement's name.
      for (std::size_t at = text.find("<tr id=\"t-"); at != std::string::npos; at = text.find("<tr id=\"t-", at + 1)) {
        // The requirement's name follows the four-character "<th>" tag; the map counts distinct
        // names, which is what the size check compares.
        const std::size_t name = text.find("<th>", at) + 4;
        ++rows[text.substr(name, text.find('<', name) - name)];
      }
    }
    if (name.starts_with("reports-")) {
      for (std::size_t at = text.find("<tr><td><a href=\"../../pages/r"); at != std::string::npos;
           at = text.find("<tr><td><a href=\"../../pages/r", at + 1)) {
        ++report_rows;
      }
    }
  }
  EXPECT_EQ(report_rows, kReports) << "every report once on the pages of the reports table, linked from one level down";
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(kReports * kEach)) << "every requirement on a traceability page";
  std::string index_page = read_file(dir_ / "out" / "index.html");
  EXPECT_NE(index_page.find("href=\"index.pages/reports-1.html\""), std::string::npos);
  EXPECT_NE(index_page.find("href=\"index.pages/traceability-1.html\""), std::string::npos);
  // 4000 reports of 10 tests each give 40,000, written with a thousands separator.
  EXPECT_NE(index_page.find("<dt>Tests</dt><dd>40,000</dd>"), std::string::npos);
}

}  // namespace
