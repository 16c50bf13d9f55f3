/*
 * Reads a summary's head and requirements with nlohmann-json's SAX parser, locating each value by
 * its place rather than by a tree. Reader fills the SummaryHead in place and gathers the
 * requirements, and it ends the parse at the "failed_tests" key. read_summary then runs the
 * checks: places first, then counts, then fault_of's sums and links. It hands the requirements to
 * the caller only when all of them pass, and any failure leaves the head reset.
 */
#include "summaries/summary_reader.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "summaries/json_place.h"
#include "summaries/summary_format.h"
#include "summaries/summary_input.h"
#include "web/messages.h"
#include "web/valid_text.h"

namespace html {
namespace {

using json = nlohmann::json;

// Keeps the fields it knows, at the place it expects them, and ends the
// parse where the lists of tests begin.
class Reader : public PlacedJsonReader {
 public:
  Reader(SummaryHead& head, bool keep_service_requirements)
      : head_(head), keep_service_requirements_(keep_service_requirements) {}

  // Set only when the parse stops at "failed_tests"; a file that ends or is cut short before it
  // never sets this and is taken for no summary.
  bool reached_tests = false;
  bool saw_format = false;
  std::vector<SummaryRequirement> requirements;
  std::string bad_number;  // the field whose value is no count
  bool bad_place = false;  // a service or test number out of range
  bool has_tests_found = false;

  // Every number becomes a count or -1: negatives, unsigned values past the int64 maximum and
  // every float mark a value that is no count, which number() reports.
  bool number_integer(json::number_integer_t value) { return number(value >= 0 ? value : -1); }
  bool number_unsigned(json::number_unsigned_t value) {
    return number(value <= static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max())
                      ? static_cast<std::int64_t>(value)
                      : -1);
  }
  bool number_float(json::number_float_t, const json::string_t&) { return number(-1); }
  bool string(json::string_t& value) {
    const std::size_t index = place_.value_index();
    const std::size_t depth = place_.depth();
    // Depth 1 is the top object. A requirement object sits at depth 3, inside the "requirements"
    // array, and its first failing entries are arrays at depth 5. Each [first, page] of
    // service_pages and each [number, [names]] of service_requirements is an array at depth 3.
    if (depth == 1) {
      const std::string& key = place_.member();
      // Any version of the kind is accepted; the page is kept unchanged here because fault_of
      // rejects it later unless it is a plain page beside the summary.
      if (key == summary::kFormat) saw_format = value.starts_with(summary::kFormatKind);
      else if (key == summary::kReport) head_.report = cut_text(valid_text(value));
      else if (key == summary::kLabel) head_.label = cut_text(valid_text(value));
      else if (key == summary::kPage) head_.page = std::move(value);
      else if (key == summary::kName) head_.name = cut_text(valid_text(value));
      else if (key == summary::kStatus) head_.status = valid_text(value);
      else if (key == summary::kError) head_.error = valid_text(value);
    } else if (in_requirement()) {
      const std::string& key = place_.member();
      if (key == summary::kName) requirements.back().name = valid_text(value);
      else if (key == summary::kStatus) requirements.back().ko = value != "OK";
      else if (key == summary::kPage) requirements.back().page = std::move(value);
    } else if (in_first_failing()) {
      // Indexes 0 and 1 of the entry are its numbers, taken in number(); 2 and 3 are the names.
      TestPlace& test = requirements.back().first_failing.back();
      if (index == 2) test.service_name = cut_text(valid_text(value));
      else if (index == 3) test.test_name = cut_text(valid_text(value));
    } else if (depth == 3 && place_.named(1, summary::kServicePages) && index == 1) {
      head_.service_pages.set_last_page(value);
    } else if (depth == 2 && place_.named(1, summary::kRunRequirements)) {
      head_.run_requirements.push_back(valid_text(value));
    } else if (depth == 4 && place_.named(1, summary::kServiceRequirements) && keep_service_requirements_) {
      head_.service_requirements.back().second.push_back(valid_text(value));
    }
    return true;
  }
  bool start_object(std::size_t) {
    place_.open(false);
    // The new requirement is requirements.back() until the next one opens, so the fields met
    // meanwhile fill it.
    if (in_requirement()) requirements.emplace_back();
    return true;
  }
  bool end_object() {
    place_.close();
    return true;
  }
  bool start_array(std::size_t) {
    place_.open(true);
    // Each array at depth 5 is one [service, test, service name, test name] entry of the
    // requirement opened last.
    if (in_first_failing()) requirements.back().first_failing.emplace_back();
    if (place_.depth() == 3 && place_.named(1, summary::kServicePages)) head_.service_pages.start();
    if (place_.depth() == 3 && place_.named(1, summary::kServiceRequirements) && keep_service_requirements_) {
      head_.service_requirements.emplace_back();
    }
    return true;
  }
  bool end_array() {
    place_.close();
    return true;
  }
  bool key(json::string_t& value) {
    // The head and requirements come before "failed_tests" in the file, so returning false ends
    // the parse with all that is wanted read; read_summary ignores the parse result this causes.
    if (place_.depth() == 1 && value == summary::kFailedTests) {
      reached_tests = true;
      return false;
    }
    place_.key(std::move(value));
    return true;
  }

 private:
  bool in_requirement() const {
    // Container 2 being an object tells a requirement apart from any other value directly inside
    // the "requirements" array.
    return place_.depth() == 3 && place_.named(1, summary::kRequirements) && !place_.container(2).array;
  }
  // An entry of a requirement's first failing tests: [service, test, names].
  bool in_first_failing() const {
    // Level 3 has a name only when level 2 is an object, so this holds only inside a requirement
    // object that start_object appended.
    return place_.depth() == 5 && place_.named(1, summary::kRequirements) && place_.named(3, summary::kFirstFailing);
  }

  // A count, or -1 for a value that is none.
  bool number(std::int64_t value) {
    const std::size_t index = place_.value_index();
    const std::size_t depth = place_.depth();
    std::int64_t* field = nullptr;
    std::uint32_t* number = nullptr;
    if (depth == 1) {
      const std::string& key = place_.member();
      if (key == summary::kTests) field = &head_.tests;
      else if (key == summary::kPassed) field = &head_.passed;
      else if (key == summary::kFailed) field = &head_.failed;
      else if (key == summary::kTestsFound) field = &head_.tests_found;
      else if (key == summary::kFailedFound) field = &head_.failed_found;
    } else if (in_requirement()) {
      const std::string& key = place_.member();
      if (key == summary::kCovering) field = &requirements.back().covering;
      else if (key == summary::kFailing) field = &requirements.back().failing;
    } else if (in_first_failing() && index < 2) {
      TestPlace& test = requirements.back().first_failing.back();
      number = index == 0 ? &test.service : &test.test;
    } else if (depth == 3 && place_.named(1, summary::kServicePages) && index == 0) {
      number = &head_.service_pages.last_first();
    } else if (depth == 3 && place_.named(1, summary::kServiceRequirements) && index == 0 &&
               keep_service_requirements_) {
      number = &head_.service_requirements.back().first;
    }
    if (number != nullptr) {
      // Service and test numbers must fit in 32 bits; one outside that range sets bad_place and
      // leaves the number as it was.
      if (value < 0 || value > std::numeric_limits<std::uint32_t>::max()) bad_place = true;
      else *number = static_cast<std::uint32_t>(value);
      return true;
    }
    if (field == nullptr) return true;
    // Lets fault_of tell an older summary with no tests_found apart from one that gives 0.
    if (field == &head_.tests_found) has_tests_found = true;
    // Only the first bad field is named; it still gets 0, though read_summary discards the whole
    // head on this error.
    if (value < 0 && bad_number.empty()) bad_number = cut_text(valid_text(place_.member()), 64);
    *field = value < 0 ? 0 : value;
    return true;
  }

  SummaryHead& head_;
  // A large report names requirements on each of many thousands of
  // services: they are kept only for the reader that needs them.
  bool keep_service_requirements_;
};

// What is wrong with what a readable summary says; empty when nothing is.
std::string fault_of(const SummaryHead& head, const std::vector<SummaryRequirement>& requirements,
                     bool has_tests_found) {
  // Older summaries name no tests found: their tests bound the coverage.
  const std::int64_t tests_found = has_tests_found ? head.tests_found : head.tests;
  // Written without adding, so the sum cannot overflow int64: tests 10, failed 3 and passed 8 give
  // 8 > 7, a fault.
  if (head.passed > head.tests - head.failed || head.failed > head.tests) {
    return translate("messages", "its passed and failed tests add up to more than its tests");
  }
  if (head.failed_found > head.tests_found) {
    return translate("messages", "its failed tests are more than its tests");
  }
  // The report's own page must sit in the summary's directory: no '/' at all, unlike service and
  // requirement pages, which may lie in a subdirectory.
  if (head.page.find('/') != std::string::npos || !is_campaign_page(head.page)) {
    //: %1 is the link as the summary gives it (cut).
    return fill(translate("messages", "links to %1, not to a page beside it"), {cut_text(valid_text(head.page), 80)});
  }
  // Run firsts must rise strictly from above 0, as page_of's binary search needs; a run that named
  // no page gives an empty page, which is_campaign_page rejects.
  std::uint32_t last_service = 0;
  for (std::size_t run = 0; run < head.service_pages.size(); ++run) {
    const std::string& page = head.service_pages.page(run);
    if (head.service_pages.first(run) <= last_service || !is_campaign_page(page)) {
      return fill(translate("messages", "links to %1, not to a page beside it"), {cut_text(valid_text(page), 80)});
    }
    last_service = head.service_pages.first(run);
  }
  for (const SummaryRequirement& requirement : requirements) {
    // Requires failing ≤ covering ≤ tests found, with the test count standing in for tests found
    // when the summary names none.
    if (requirement.failing > requirement.covering || requirement.covering > tests_found) {
      //: %1 is the requirement (cut).
      return fill(translate("messages", "the counts of requirement %1 do not add up"), {cut_text(requirement.name, 80)});
    }
    if (!requirement.page.empty() && !is_campaign_page(requirement.page)) {
      return fill(translate("messages", "links to %1, not to a page beside it"),
                  {cut_text(valid_text(requirement.page), 80)});
    }
  }
  return {};
}

}  // namespace

// Services before the first run, and every service when the runs are empty as in version 1, fall
// back to the report's own page.
const std::string& SummaryHead::service_page(std::uint32_t number) const {
  return service_pages.page_of(number, page);
}

// Service 7 and test 3 on page "a.html" give "a.html#s7-t3".
std::string SummaryHead::test_link(std::uint32_t service, std::uint32_t test) const {
  return service_page(service) + "#s" + std::to_string(service) + "-t" + std::to_string(test);
}

bool is_campaign_page(std::string_view path) {
  if (path.empty() || !path.ends_with(".html") || path.find('\\') != std::string_view::npos) return false;
  // Each part between slashes must be a plain name. An empty part rejects a leading '/', a
  // trailing '/' and "//", and "." or ".." would leave the directory. "a.pages/x.html" passes as
  // two parts.
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    // At the last part slash is npos, and substr takes the rest of the path.
    const std::string_view part = path.substr(start, slash - start);
    if (part.empty() || part == "." || part == ".." || !is_valid_text(part)) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

bool read_summary(const std::string& file, SummaryHead& head,
                  const std::function<void(const SummaryRequirement&)>& on_requirement, std::string& error,
                  bool with_service_requirements) {
  // The head is reset here and again on every failure, so a caller never keeps values from a
  // rejected or earlier summary.
  head = SummaryHead{};
  SummaryInput input(kSummaryHeadBytes);
  if (!input.open(file, error)) return false;
  std::istream stream(&input);
  Reader reader(head, with_service_requirements);
  // Up to the lists of tests only: the head and the requirements come first.
  json::sax_parse(stream, &reader, json::input_format_t::json, false);
  if (!reader.reached_tests || !reader.saw_format) {
    // What the parser said counts only in a file that says it is a summary.
    error = input.not_a_summary(reader.saw_format ? std::string_view(reader.message) : std::string_view());
    head = SummaryHead{};
    return false;
  }
  // Only the first fault found is reported: bad places, then bad counts, then what fault_of finds.
  if (reader.bad_place) {
    error = translate("messages", "a service or test number is not a count");
  } else if (!reader.bad_number.empty()) {
    //: %1 is the field.
    error = fill(translate("messages", "\"%1\" is not a count"), {reader.bad_number});
  } else {
    error = fault_of(head, reader.requirements, reader.has_tests_found);
  }
  if (!error.empty()) {
    head = SummaryHead{};
    return false;
  }
  // Requirements are handed over only after every check has passed, which is why the reader
  // gathers them first.
  for (const SummaryRequirement& requirement : reader.requirements) on_requirement(requirement);
  return true;
}

}  // namespace html
