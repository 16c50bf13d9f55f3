#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "pages/report_pass.h"
#include "pages/summary_writer.h"
#include "summaries/summary_reader.h"
#include "summaries/summary_tests.h"

namespace fs = std::filesystem;

namespace {

class SummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("summary_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// A test covers a requirement named on it, on its elements, on its service
// or on the run, once; a failing test is a covering test that failed.
TEST_F(SummaryTest, CountsRequirementsAndTestsAndReadsBackWithoutTheTestList) {
  std::string report = (dir_ / "r.req.xml").string();
  std::ofstream(report) << R"X(<RUN STATUS="KO"><REPORT_INFO REPORT_NAME="r &amp; s"></REPORT_INFO>
<REQUIREMENTS><REQUIREMENT NAME="RUN_REQ" STATUS="OK" VALUE=""></REQUIREMENT></REQUIREMENTS>
<SERVICE NAME="a" STATUS="KO" NB_VALID="1" NB_INVALID="1" NB_TEST="2">
 <REQUIREMENTS><REQUIREMENT NAME="SVC" STATUS="KO" VALUE=""></REQUIREMENT></REQUIREMENTS>
 <TEST NAME="t1" STATUS="OK"><REQUIREMENTS><REQUIREMENT NAME="R" STATUS="OK" VALUE=""></REQUIREMENT></REQUIREMENTS>
  <ELEMENT NAME="e" STATUS="OK"><REQUIREMENTS><REQUIREMENT NAME="R" STATUS="OK" VALUE=""></REQUIREMENT></REQUIREMENTS></ELEMENT></TEST>
 <TEST NAME="t2 &quot;q&quot;" STATUS="KO"><ELEMENT NAME="bad" STATUS="KO"><REQUIREMENTS><REQUIREMENT NAME="R" STATUS="KO" VALUE=""></REQUIREMENT><REQUIREMENT NAME="SVC" STATUS="KO" VALUE=""></REQUIREMENT></REQUIREMENTS></ELEMENT></TEST>
</SERVICE>
<SERVICE NAME="b" STATUS="OK" NB_VALID="1" NB_INVALID="0" NB_TEST="1">
 <TEST NAME="t3" STATUS="OK"></TEST>
</SERVICE></RUN>)X";
  std::string file = (dir_ / "r.summary.json").string();
  html::SummaryWriter writer(file, dir_.string());
  ASSERT_TRUE(writer.open());
  html::ReadError error;
  ASSERT_TRUE(html::read_report(report, writer, error)) << error.message;
  ASSERT_TRUE(writer.commit({"in/r.req.xml", "r & s", "r.html"},
                            {[](std::string_view) { return "r.html"; }, [](std::uint32_t) { return "r.html"; }}));

  // Any JSON reader takes it, test list included.
  std::ifstream in(file);
  nlohmann::json whole = nlohmann::json::parse(in);
  // Each test with its place and the requirements named on it or its
  // elements; those of its service and run are said once for all.
  EXPECT_EQ(whole["test_list"], nlohmann::json::parse(
                                    R"([["a","t1","OK",1,1,["R"]],["a","t2 \"q\"","KO",1,2,["R","SVC"]],)"
                                    R"(["b","t3","OK",2,1,[]]])"));
  EXPECT_EQ(whole["service_requirements"], nlohmann::json::parse(R"([[1,["SVC"]]])"));
  EXPECT_EQ(whole["run_requirements"], nlohmann::json::parse(R"(["RUN_REQ"])"));
  EXPECT_EQ(whole["service_pages"], nlohmann::json::parse(R"([[1,"r.html"]])"));
  EXPECT_EQ(whole["failed_tests"][0]["service_number"], 1);
  EXPECT_EQ(whole["failed_tests"][0]["test_number"], 2);
  EXPECT_EQ(whole["failed_tests"][0]["failed_elements"], nlohmann::json::parse(R"(["bad"])"));
  EXPECT_EQ(whole["tests_found"], 3);

  html::SummaryHead head;
  std::map<std::string, html::SummaryRequirement> requirements;
  std::string message;
  ASSERT_TRUE(html::read_summary(file, head, [&](const html::SummaryRequirement& r) { requirements[r.name] = r; },
                                 message))
      << message;
  EXPECT_EQ(head.name, "r & s");
  EXPECT_EQ(head.label, "r & s");
  EXPECT_EQ(head.report, "in/r.req.xml");
  EXPECT_EQ(head.status, "KO");
  EXPECT_EQ(head.tests, 3);
  EXPECT_EQ(head.passed, 2);
  EXPECT_EQ(head.failed, 1);
  ASSERT_EQ(requirements.size(), 3u);
  struct Case {
    const char* name;
    bool ko;
    std::int64_t covering, failing;
  } cases[] = {{"R", true, 2, 1}, {"SVC", true, 2, 1}, {"RUN_REQ", false, 3, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(requirements[c.name].ko, c.ko) << c.name;
    EXPECT_EQ(requirements[c.name].covering, c.covering) << c.name;
    EXPECT_EQ(requirements[c.name].failing, c.failing) << c.name;
  }
  EXPECT_EQ(requirements["R"].page, "r.html");
  // The failing tests of each requirement, read back with their places: the
  // one test that failed covers all three.
  for (const char* name : {"R", "SVC", "RUN_REQ"}) {
    ASSERT_EQ(requirements[name].first_failing.size(), 1u) << name;
    const html::TestPlace& failing = requirements[name].first_failing.front();
    EXPECT_EQ(failing.service, 1u);
    EXPECT_EQ(failing.test, 2u);
    EXPECT_EQ(failing.test_name, "t2 \"q\"");
  }
  EXPECT_EQ(head.test_link(1, 2), "r.html#s1-t2");
  EXPECT_EQ(head.run_requirements, std::vector<std::string>{"RUN_REQ"});
  // The services' requirements only when asked: they grow with the report
  // and only the traceability files of another run's summaries need them.
  EXPECT_TRUE(head.service_requirements.empty());
  html::SummaryHead asked;
  ASSERT_TRUE(html::read_summary(file, asked, [](const html::SummaryRequirement&) {}, message, true)) << message;
  ASSERT_EQ(asked.service_requirements.size(), 1u);
  EXPECT_EQ(asked.service_requirements.begin()->second, std::vector<std::string>{"SVC"});

  // The test list as a stream, each test with its link.
  std::vector<std::string> links;
  ASSERT_TRUE(html::for_each_summary_test(
      file, [&](const html::SummaryTest& test) { links.push_back(test.link); }, message));
  EXPECT_EQ(links, (std::vector<std::string>{"r.html#s1-t1", "r.html#s1-t2", "r.html#s2-t1"}));
}

TEST_F(SummaryTest, ANonSummaryIsRefused) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {{"other.summary.json", R"({"format": "something else", "failed_tests": []})"},
               {"cut.summary.json", R"({"format": "trepgen-html summary 1", "tests": 3)"},
               {"text.summary.json", "not json"}};
  for (const Case& c : cases) {
    std::ofstream(dir_ / c.name) << c.text;
    html::SummaryHead head;
    std::string message;
    EXPECT_FALSE(html::read_summary((dir_ / c.name).string(), head, [](const html::SummaryRequirement&) {}, message))
        << c.name;
    EXPECT_FALSE(message.empty());
  }
}

}  // namespace
