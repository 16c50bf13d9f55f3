#include "pages/junit_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "pages/report_pass.h"
#include "testsupport/tool_run.h"

namespace html {
namespace {

const char kReadable[] = R"(<RUN STATUS="KO"><REPORT_INFO REPORT_NAME="r"></REPORT_INFO>
<SERVICE NAME="s" STATUS="KO" NB_VALID="1" NB_INVALID="1" NB_TEST="2">
<TEST NAME="t1" STATUS="OK"></TEST><TEST NAME="t2" STATUS="KO"></TEST>
</SERVICE></RUN>
)";

// The totals of <testsuites> and how many test cases and errors the file
// holds: a CI server shows the first and lists the others.
struct Totals {
  int tests = -1, failures = -1, errors = -1, cases = 0, error_entries = 0;
};

Totals totals_of(const std::string& junit) {
  Totals totals;
  std::smatch head;
  if (std::regex_search(junit, head, std::regex(R"re(<testsuites [^>]*tests="(\d+)" failures="(\d+)" errors="(\d+)")re"))) {
    totals.tests = std::stoi(head[1]);
    totals.failures = std::stoi(head[2]);
    totals.errors = std::stoi(head[3]);
  }
  for (std::size_t at = junit.find("<testcase "); at != std::string::npos; at = junit.find("<testcase ", at + 1))
    ++totals.cases;
  for (std::size_t at = junit.find("<error "); at != std::string::npos; at = junit.find("<error ", at + 1))
    ++totals.error_entries;
  return totals;
}

// A report whose pass gave its tests before it turned out unreadable
// counts as its error case only, whether its root element had ended or not.
TEST(JUnitWriterTest, AnUnreadableReportCountsAsItsErrorCaseOnly) {
  struct Case {
    const char* name;
    std::string second_report;
  } cases[] = {
      {"text after the root element", std::string(kReadable) + "~"},
      {"a second root element", std::string(kReadable) + "<RUN/>"},
      {"cut after its first service", R"(<RUN STATUS="KO"><SERVICE NAME="s" STATUS="OK" NB_VALID="1" NB_INVALID="0"
NB_TEST="1"><TEST NAME="t" STATUS="OK"></TEST></SERVICE><SERVICE NAME="u")"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string first = (dir.path() / "a.req.xml").string();
    const std::string second = (dir.path() / "b.req.xml").string();
    std::ofstream(first) << kReadable;
    std::ofstream(second) << c.second_report;
    const std::string file = (dir.path() / "junit.xml").string();
    JUnitWriter junit(file);
    ASSERT_TRUE(junit.open());
    ReadError error;
    junit.begin_report("a");
    ASSERT_TRUE(read_report(first, junit, error)) << error.message;
    junit.begin_report("b");
    ASSERT_FALSE(read_report(second, junit, error)) << c.name;
    junit.unreadable("b", second, error.message);
    ASSERT_TRUE(junit.commit());

    const Totals totals = totals_of(read_file(file));
    EXPECT_EQ(totals.cases, 3) << c.name;
    EXPECT_EQ(totals.tests, totals.cases) << c.name;
    EXPECT_EQ(totals.failures, 1) << c.name;
    EXPECT_EQ(totals.errors, 1) << c.name;
    EXPECT_EQ(totals.error_entries, 1) << c.name;
  }
}

}  // namespace
}  // namespace html
