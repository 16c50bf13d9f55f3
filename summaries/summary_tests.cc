/*
 * Streams the tests a summary lists, one SummaryTest at a time, each with a link to its entry on
 * its service's page. TestListReader reads either "test_list" or "failed_tests". In both modes it
 * takes the head's page and service_pages on the way, and these come before both lists in the
 * file. for_each_report_test can instead take the tests from kept records, with pages from a
 * summary head. read_summary_tests collects the outcomes into a vector.
 */
#include "summaries/summary_tests.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "summaries/json_place.h"
#include "summaries/summary_format.h"
#include "summaries/summary_input.h"
#include "summaries/summary_reader.h"
#include "web/markup.h"
#include "web/messages.h"
#include "web/valid_text.h"

namespace html {
namespace {

using json = nlohmann::json;

// A test's page, as the summary's reader gives it: that of the last run of
// services starting at or before its service; links that do not stay
// beside the summary are left out.
std::string test_link(const ServicePageRuns& pages, const std::string& report_page, std::uint32_t service,
                      std::uint32_t test) {
  // Services before the first run use the report's page; a page holding "..", "//", ':' or a
  // leading '/' gives an empty link rather than one that points elsewhere.
  const std::string& page = pages.page_of(service, report_page);
  if (page.empty() || page.find("..") != std::string::npos || page.find("//") != std::string::npos ||
      page.front() == '/' || page.find(':') != std::string::npos) {
    return {};
  }
  return page + "#s" + std::to_string(service) + "-t" + std::to_string(test);
}

// A test names a handful of requirements; more are not taken.
constexpr std::size_t kRequirementsKept = 10000;

// A summary's list of tests grows with its report; what is larger than this
// is no summary this program wrote.
constexpr std::uint64_t kSummaryBytes = std::uint64_t{512} << 20;

// Takes the entries of "test_list", and of the head what makes their links:
// the report's page and the pages of its services.
class TestListReader : public PlacedJsonReader {
 public:
  // In test-list mode on_failed_ stays null; the other constructor binds on_test_ to ignore_. Both
  // callbacks are held by reference and must outlive the reader.
  explicit TestListReader(const std::function<void(const SummaryTest&)>& on_test) : on_test_(on_test) {}
  // Reads "failed_tests" in place of "test_list"; `on_failed` may end it.
  explicit TestListReader(const std::function<bool(const SummaryTest&)>& on_failed)
      : on_test_(ignore_), on_failed_(&on_failed) {}

  bool saw_format = false;

  bool number_integer(json::number_integer_t value) { return number(value); }
  bool number_unsigned(json::number_unsigned_t value) {
    return number(value > std::numeric_limits<std::uint32_t>::max() ? -1 : static_cast<std::int64_t>(value));
  }
  bool number_float(json::number_float_t, const json::string_t&) { return number(-1); }
  bool string(json::string_t& value) {
    const std::size_t index = place_.value_index();
    const std::size_t depth = place_.depth();
    if (depth == 1 && place_.member() == summary::kFormat) saw_format = value.starts_with(summary::kFormatKind);
    if (depth == 1 && place_.member() == summary::kPage) page_ = std::move(value);
    if (depth == 3 && place_.named(1, summary::kServicePages) && index == 1) pages_.set_last_page(value);
    // A test_list entry is [service, test, status, service number, test number, [requirements]];
    // only "OK" counts as passed.
    if (depth == 3 && in_tests()) {
      if (index == 0) test_.service = valid_text(value);
      else if (index == 1) test_.test = valid_text(value);
      else if (index == 2) test_.passed = value == "OK";
    }
    // index is the place in the requirements array, so only the first kRequirementsKept names are
    // taken.
    if (depth == 4 && in_tests() && index < kRequirementsKept) test_.requirements.push_back(valid_text(value));
    // A failed_tests entry is an object read by member name; strings in its array members, such as
    // failed_elements, go to test_.requirements.
    if (depth == 3 && in_failed()) {
      if (place_.member() == summary::kService) test_.service = valid_text(value);
      else if (place_.member() == summary::kTest) test_.test = valid_text(value);
    }
    if (depth == 4 && in_failed() && index < kRequirementsKept) test_.requirements.push_back(valid_text(value));
    return true;
  }
  bool start_object(std::size_t) {
    place_.open(false);
    if (place_.depth() == 3 && in_failed()) {
      test_ = SummaryTest{};
      // Every entry of failed_tests is a failed test, so passed is set false.
      test_.passed = false;
    }
    return true;
  }
  bool end_object() {
    if (place_.depth() == 3 && in_failed()) {
      // A service number of 0 means none was given or it was no count, and then no link is made.
      if (test_.service_number != 0) test_.link = link(test_.service_number, test_.test_number);
      // A false answer from on_failed ends the parse; the container is popped first, as on the
      // ordinary path.
      if (!(*on_failed_)(test_)) {
        place_.close();
        return false;
      }
    }
    place_.close();
    return true;
  }
  bool start_array(std::size_t) {
    place_.open(true);
    if (place_.depth() == 3 && in_tests()) test_ = SummaryTest{};
    if (place_.depth() == 3 && place_.named(1, summary::kServicePages)) pages_.start();
    return true;
  }
  bool end_array() {
    // items counts every value the entry met, nested arrays included, so an entry with fewer than
    // three values (service, test, status) is dropped.
    if (place_.depth() == 3 && in_tests() && place_.container(2).items >= 3) {
      if (test_.service_number != 0) test_.link = link(test_.service_number, test_.test_number);
      on_test_(test_);
    }
    place_.close();
    return true;
  }
  bool key(json::string_t& value) {
    // Each list is read by itself: the reader stops where its list is over.
    if (on_failed_ != nullptr && place_.depth() == 1 && value == summary::kTestList) return false;
    place_.key(std::move(value));
    return true;
  }

 private:
  bool in_tests() const { return on_failed_ == nullptr && place_.named(1, summary::kTestList); }
  bool in_failed() const { return on_failed_ != nullptr && place_.named(1, summary::kFailedTests); }

  bool number(std::int64_t value) {
    const std::size_t index = place_.value_index();
    // A negative number, or one past 32 bits, becomes 0, which for a service number means no link.
    const std::uint32_t number = value < 0 ? 0 : static_cast<std::uint32_t>(value);
    if (place_.depth() == 3 && place_.named(1, summary::kServicePages) && index == 0) pages_.last_first() = number;
    if (place_.depth() == 3 && in_tests() && index == 3) test_.service_number = number;
    if (place_.depth() == 3 && in_tests() && index == 4) test_.test_number = number;
    if (place_.depth() == 3 && in_failed() && place_.member() == summary::kServiceNumber) {
      test_.service_number = number;
    }
    if (place_.depth() == 3 && in_failed() && place_.member() == summary::kTestNumber) test_.test_number = number;
    return true;
  }

  std::string link(std::uint32_t service, std::uint32_t test) const { return test_link(pages_, page_, service, test); }

  static inline const std::function<void(const SummaryTest&)> ignore_ = [](const SummaryTest&) {};
  const std::function<void(const SummaryTest&)>& on_test_;
  const std::function<bool(const SummaryTest&)>* on_failed_ = nullptr;
  SummaryTest test_;
  std::string page_;
  ServicePageRuns pages_;
};

}  // namespace

std::string escaped_link(std::string_view link) {
  if (link.empty()) return {};
  // A page's name may hold '#'; the anchor, made of letters, digits and
  // '-', never does.
  const std::size_t hash = link.rfind('#');
  return uri_escaped_path(link.substr(0, hash)) +
         std::string(hash == std::string_view::npos ? std::string_view() : link.substr(hash));
}

bool for_each_summary_test(const std::string& file, const std::function<void(const SummaryTest&)>& on_test,
                           std::string& error) {
  SummaryInput input(kSummaryBytes);
  if (!input.open(file, error)) return false;
  std::istream stream(&input);
  TestListReader reader(on_test);
  const bool parsed = json::sax_parse(stream, &reader, json::input_format_t::json, false);
  // Here the whole file must parse; tests handed to on_test before a failure have already been
  // delivered.
  if (!parsed || !reader.saw_format) {
    error = input.not_a_summary(reader.message);
    return false;
  }
  return true;
}

bool for_each_failed_test(const std::string& file, const std::function<bool(const SummaryTest&)>& on_failed,
                          std::string& error) {
  SummaryInput input(kSummaryBytes);
  if (!input.open(file, error)) return false;
  std::istream stream(&input);
  TestListReader reader(on_failed);
  // The result is ignored because stopping at test_list, or at a false from on_failed, also makes
  // sax_parse fail.
  json::sax_parse(stream, &reader, json::input_format_t::json, false);
  // The reader ends the parse on purpose; what ended it otherwise is said.
  if (!reader.saw_format || !input.cut_short().empty()) {
    error = input.not_a_summary();
    return false;
  }
  return true;
}

bool for_each_report_test(const std::string& summary_file, const RecordedRange& recorded,
                          const std::function<void(const SummaryTest&)>& on_test, std::string& error,
                          const SummaryHead* head) {
  if (recorded.records == nullptr) return for_each_summary_test(summary_file, on_test, error);
  // The records hold what the list holds, as valid text; the head gives
  // the pages.
  SummaryHead read_head;
  if (head == nullptr) {
    // The head is read only when the caller gives none; its requirements are not wanted here.
    if (!read_summary(summary_file, read_head, [](const SummaryRequirement&) {}, error)) return false;
    head = &read_head;
  }
  SummaryTest test;
  test.service_requirements_known = true;
  // One SummaryTest is reused for every record: each field is overwritten and both requirement
  // lists are reassigned.
  const bool read = recorded.records->for_each(recorded, [&](const TestRecord& record) {
    test.service = record.service;
    test.test = record.test;
    test.passed = record.passed;
    test.service_number = record.service_number;
    test.test_number = record.test_number;
    // The link comes from the head's pages, as test_link gives it for the summary's own list.
    test.link = test_link(head->service_pages, head->page, record.service_number, record.test_number);
    const std::size_t kept = std::min(record.requirements.size(), kRequirementsKept);
    test.requirements.assign(record.requirements.begin(), record.requirements.begin() + kept);
    test.service_requirements.assign(record.service_requirements.begin(), record.service_requirements.end());
    on_test(test);
  });
  if (!read) error = translate("messages", "the tests kept for the campaign cannot be read back");
  return read;
}

bool read_summary_tests(const std::string& file, const RecordedRange& recorded, std::vector<TestOutcome>& tests,
                        std::string& error) {
  tests.clear();
  const bool read = for_each_report_test(
      file, recorded,
      [&](const SummaryTest& test) { tests.push_back({test.service, test.test, test.passed, test.link}); }, error);
  // Cleared again on failure, so the caller gets all of a summary's tests or none.
  if (!read) tests.clear();
  return read;
}

}  // namespace html
