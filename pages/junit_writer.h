#pragma once
// The JUnit file of a run, written as the reports are read: a test suite
// per service (its requirements as properties), a test case per test (a
// failure naming the failed elements and holding the comments, the test's
// requirements as lines of system-out), a suite for the run's own
// requirements, and an error suite for a report that could not be read.
// Suite names start with the report's label, unique in the run.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pages/name_counts.h"
#include "pages/report_events.h"
#include "web/output_file.h"
#include "web/spool.h"

namespace html {

class JUnitWriter : public ReportEvents {
 public:
  explicit JUnitWriter(std::string file);
  // The temporary body beside the file. False after a message.
  bool open();

  // Before a report's pass; `label` names its suites.
  void begin_report(const std::string& label);
  // After a report that could not be read: what its pass wrote is dropped
  // and an error suite says why.
  void unreadable(const std::string& label, const std::string& file, const std::string& message);

  void run(const Attributes&) override {}
  void run_entry(std::string_view element, const Attributes& attributes) override;
  void comment(const Holder& holder, std::string_view text) override;
  void requirement(const Holder& holder, const Requirement& requirement) override;
  void listing(const Holder&, const Listing&) override {}
  void service_start(const Service& service) override;
  void service_end(const Service& service) override;
  void test_start(const Service& service, const Test& test) override;
  void test_end(const Service& service, const Test& test) override;
  void element(const Holder& holder, std::string_view status) override;
  void element_end(const Holder&, std::string_view) override {}
  void run_end() override;

  // The file in place; false after a message.
  bool commit();

 private:
  void run_suite();

  std::string file_;
  Spool body_;
  std::string directory_;
  std::int64_t tests_ = 0, failures_ = 0, errors_ = 0;
  std::int64_t report_tests_ = 0, report_failures_ = 0;
  // Where the report's suites start, and the totals before it: what an
  // unreadable report's pass added is taken back, whether or not its root
  // element had ended (text after it makes the report unreadable too).
  std::uint64_t report_start_ = 0;
  std::int64_t tests_before_ = 0, failures_before_ = 0;
  std::string label_, timestamp_;
  std::string run_properties_;
  bool run_suite_done_ = false;
  std::string suite_properties_, cases_;
  std::int64_t suite_tests_ = 0, suite_failures_ = 0;
  std::string suite_name_;  // escaped, unique in the report
  NameCounts suite_names_, test_names_;  // seen in the report, in the suite
  std::string test_comments_, test_failed_elements_, test_out_;
  bool test_has_comment_ = false;
};

}  // namespace html
