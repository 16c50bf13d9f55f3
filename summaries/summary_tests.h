#pragma once
// The lists of a report's summary that grow with its tests, read as a
// stream: every test with its service, status, entry and requirements (for
// a comparison with an earlier campaign and the traceability files), one
// at a time, none kept.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "summaries/summary_reader.h"
#include "summaries/test_outcome.h"
#include "summaries/test_records.h"

namespace html {

struct SummaryTest {
  std::string service, test;
  bool passed = true;
  std::uint32_t service_number = 0, test_number = 0;  // 0 in summaries of version 1
  std::string link;                       // its entry, relative to the summary's directory
  std::vector<std::string> requirements;  // named on the test or its elements
  // Named on its service, from the records of this run's passes only
  // (`service_requirements_known`); a summary gives them in its head.
  bool service_requirements_known = false;
  std::vector<std::string> service_requirements;
};

// A test's link as an HTML page gives it: the page's path escaped, the
// anchor as it is. Empty for an empty link.
std::string escaped_link(std::string_view link);

// `on_test` for every test of FILE's list, in order. False with `error` set
// when the file cannot be read or is no summary (some tests may have been
// given by then).
bool for_each_summary_test(const std::string& file, const std::function<void(const SummaryTest&)>& on_test,
                           std::string& error);

// `on_failed` for the failed tests of FILE's list ("failed_tests"), in
// order, until it returns false; `failed_elements` in `requirements`.
bool for_each_failed_test(const std::string& file, const std::function<bool(const SummaryTest&)>& on_failed,
                          std::string& error);

// The tests of a report of this campaign: from the records its pass kept
// when there are some (the same tests, texts and links as its summary's
// list, without parsing it), else from the summary FILE. `head`, when the
// caller has read it already, gives the pages of the records' links.
bool for_each_report_test(const std::string& summary_file, const RecordedRange& recorded,
                          const std::function<void(const SummaryTest&)>& on_test, std::string& error,
                          const SummaryHead* head = nullptr);

// The same tests kept, for comparing one report of two campaigns.
bool read_summary_tests(const std::string& file, const RecordedRange& recorded, std::vector<TestOutcome>& tests,
                        std::string& error);

}  // namespace html
