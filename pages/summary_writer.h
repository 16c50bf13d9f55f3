#pragma once
// The summary of one report (PAGE.summary.json beside its page): what the
// campaign index needs, read back without the report, and what a later
// comparison of two campaigns needs: the report's name, label, page and
// status; its counts; each requirement with its status, its numbers of
// covering and failing tests and its first failing tests; the pages of its
// services; the requirements of the run and of each service; then, last,
// the failed tests and every test with its service, status, place and
// requirements, so that a reader wanting only the head and the requirements
// stops early. The fields are described in trepgen-html(1).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pages/report_events.h"
#include "summaries/test_records.h"
#include "web/spool.h"

namespace html {

// A JSON string, quoted.
void append_json_string(std::string& out, std::string_view text);

class SummaryWriter : public ReportEvents {
 public:
  // `file` is where it goes; temporaries in `directory`.
  SummaryWriter(std::string file, std::string directory);
  bool open();

  void run(const Attributes& attributes) override;
  void run_entry(std::string_view element, const Attributes& attributes) override;
  void comment(const Holder&, std::string_view) override {}
  void requirement(const Holder& holder, const Requirement& requirement) override;
  void listing(const Holder&, const Listing&) override {}
  void service_start(const Service& service) override;
  void service_end(const Service&) override;
  void test_start(const Service& service, const Test& test) override;
  void test_end(const Service& service, const Test& test) override;
  void element(const Holder& holder, std::string_view status) override;
  void element_end(const Holder&, std::string_view) override {}
  void run_end() override {}

  struct Identity {
    std::string report;  // the file as given
    std::string label;
    std::string page;
  };
  // Where the pages put what the summary links to, relative to the output
  // directory: a requirement's entry, a service (by number) with its tests.
  struct Pages {
    std::function<std::string(std::string_view)> requirement;
    std::function<std::string(std::uint32_t)> service;
  };
  // The summary in place.
  bool commit(const Identity& identity, const Pages& pages);
  // The summary of a report that could not be read.
  static bool write_unreadable(const std::string& file, const Identity& identity, const std::string& message);
  // Each test also goes to `records`, as its entry of the list of tests
  // says it, for the campaign's later steps.
  void record_tests(TestRecords* records) { records_ = records; }

 private:
  // A failed test, by its numbers and names.
  struct TestRef {
    std::uint32_t service = 0, test = 0;
    std::string service_name, test_name;
  };
  struct RequirementCount {
    std::vector<TestRef> first_failing;  // at most kFirstFailingShown
    bool ko = false;
    bool on_run = false, on_service = false;
    std::int64_t covering = 0, failing = 0;
    std::uint64_t last_test = 0;
    // Within the service being read: which one, and how many of its tests
    // (failed ones) were counted already for naming it themselves.
    std::uint64_t service = 0;
    std::int64_t tests_in_service = 0, failed_in_service = 0;
  };
  std::string file_, directory_;
  std::string status_, name_;
  std::int64_t tests_ = 0, passed_ = 0, failed_ = 0, services_ = 0, failing_services_ = 0;
  std::int64_t tests_found_ = 0, failed_found_ = 0;
  std::unordered_map<std::string, RequirementCount> requirements_;
  std::vector<std::string> requirement_order_;
  Spool test_list_, failed_list_;
  std::uint64_t test_sequence_ = 0, service_sequence_ = 0;
  std::int64_t service_tests_ = 0, service_failed_ = 0;
  std::vector<RequirementCount*> service_requirements_;  // named on the current service
  std::vector<std::string> service_requirement_names_;  // the same, by name, in order
  Spool service_requirement_list_;
  std::int64_t services_with_requirements_ = 0;
  std::vector<TestRef> service_failed_first_, run_failed_first_;  // the first failed tests
  bool test_failed_ = false;
  std::uint32_t service_number_ = 0, test_number_ = 0;
  std::string failed_elements_;
  std::vector<std::string> test_requirements_;  // named on the test or its elements
  TestRecords* records_ = nullptr;

  static void add_failing(RequirementCount& count, const TestRef& test);
};

}  // namespace html
