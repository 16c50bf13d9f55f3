#pragma once
// The summary of one report (PAGE.summary.json beside its page): what the
// campaign index needs, read back without the report, and what a later
// comparison of two campaigns needs: the report's name, label, page and
// status; its counts; each requirement with its status
// and its numbers of covering and failing tests; then, last, the failed
// tests and every test with its service and status, so that a reader
// wanting only the head and the requirements stops early. The fields are described in trepgen-html(1).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pages/report_events.h"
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
  // The summary in place. `requirement_page` gives the page (relative to
  // the output directory) that holds a requirement's entry.
  bool commit(const Identity& identity, const std::function<std::string(std::string_view)>& requirement_page);
  // The summary of a report that could not be read.
  static bool write_unreadable(const std::string& file, const Identity& identity, const std::string& message);

 private:
  struct RequirementCount {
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
  bool test_failed_ = false;
  std::string failed_elements_;
};

}  // namespace html
