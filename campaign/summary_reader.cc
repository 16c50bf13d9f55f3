/*
 * Reads the head and requirement entries of a summary file with a streaming SAX parse that stops
 * at the failed tests key, then validates what it read before handing any of it out. Reader writes
 * top-level fields straight into the caller's SummaryHead and collects requirement objects into a
 * vector. It turns every value that is not a non-negative integer into 0 and records the first
 * field where that happened. read_summary rejects, in order, a file that is no summary, a bad
 * count and any fault fault_of finds, clearing head on each failure. Only after every check passes
 * does on_requirement see the requirements, in file order.
 */
#include "campaign/summary_reader.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "campaign/summary_input.h"
#include "pages/summary_format.h"
#include "web/messages.h"
#include "web/valid_text.h"

namespace html {
namespace {

using json = nlohmann::json;

// Keeps the fields it knows, at the depth it expects them, and ends the
// parse where the lists of tests begin.
class Reader {
 public:
  explicit Reader(SummaryHead& head) : head_(head) {}

  // Set when the failed tests key is met at the top level. Because key() then stops the parse,
  // this flag and saw_format are what tell a finished read from a broken file.
  bool reached_tests = false;
  bool saw_format = false;
  std::vector<SummaryRequirement> requirements;
  std::string message;      // the parser's
  std::string bad_number;   // the field whose value is no count
  bool has_tests_found = false;

  bool null() { return true; }
  bool boolean(bool) { return true; }
  // Negative integers, unsigned values beyond the int64 range and every float reach number() as
  // -1, which it records as no count.
  bool number_integer(json::number_integer_t value) { return number(value >= 0 ? value : -1); }
  bool number_unsigned(json::number_unsigned_t value) {
    return number(value <= static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max())
                      ? static_cast<std::int64_t>(value)
                      : -1);
  }
  bool number_float(json::number_float_t, const json::string_t&) { return number(-1); }
  bool binary(json::binary_t&) { return true; }
  bool string(json::string_t& value) {
    // depth_ 1 is inside the top-level object. Texts are made valid and cut, but page is kept raw
    // because fault_of checks it as a path.
    if (depth_ == 1) {
      if (key_ == summary::kFormat) saw_format = value.starts_with(summary::kFormatKind);
      else if (key_ == summary::kReport) head_.report = cut_text(valid_text(value));
      else if (key_ == summary::kLabel) head_.label = cut_text(valid_text(value));
      else if (key_ == summary::kPage) head_.page = std::move(value);
      else if (key_ == summary::kName) head_.name = cut_text(valid_text(value));
      else if (key_ == summary::kStatus) head_.status = valid_text(value);
      else if (key_ == summary::kError) head_.error = valid_text(value);
    } else if (in_requirement()) {
      if (key_ == summary::kName) requirements.back().name = valid_text(value);
      else if (key_ == summary::kStatus) requirements.back().ko = value != "OK";
      else if (key_ == summary::kPage) requirements.back().page = std::move(value);
    }
    return true;
  }
  bool start_object(std::size_t) {
    ++depth_;
    // An object opening at depth 3 inside the requirements array starts a new entry, so the string
    // and number callbacks that follow fill requirements.back().
    if (in_requirement()) requirements.emplace_back();
    return true;
  }
  bool end_object() {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) {
    ++depth_;
    // Only a top-level member's array is remembered, by the key that named it. Nested arrays leave
    // array_ unchanged, and returning to depth 1 clears it.
    if (depth_ == 2) array_ = key_;
    return true;
  }
  bool end_array() {
    --depth_;
    if (depth_ == 1) array_.clear();
    return true;
  }
  bool key(json::string_t& value) {
    key_ = std::move(value);
    // Returning false ends sax_parse here, so the test lists are never read. read_summary ignores
    // the parse result and checks reached_tests instead.
    if (depth_ == 1 && key_ == summary::kFailedTests) {
      reached_tests = true;
      return false;
    }
    return true;
  }
  // The parser's message is kept, made valid and cut to 160 characters, and returning false stops
  // the parse.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& problem) {
    message = cut_text(valid_text(problem.what()), 160);
    return false;
  }

 private:
  // Depth 3 within the requirements array is the level of each requirement object's own fields.
  bool in_requirement() const { return depth_ == 3 && array_ == summary::kRequirements; }

  // A count, or -1 for a value that is none.
  bool number(std::int64_t value) {
    std::int64_t* field = nullptr;
    if (depth_ == 1) {
      if (key_ == summary::kTests) field = &head_.tests;
      else if (key_ == summary::kPassed) field = &head_.passed;
      else if (key_ == summary::kFailed) field = &head_.failed;
      else if (key_ == summary::kTestsFound) field = &head_.tests_found;
      else if (key_ == summary::kFailedFound) field = &head_.failed_found;
    } else if (in_requirement()) {
      if (key_ == summary::kCovering) field = &requirements.back().covering;
      else if (key_ == summary::kFailing) field = &requirements.back().failing;
    }
    // Fields not named above, and numbers at other depths, are ignored. A value below zero puts
    // the first such field's name in bad_number and is stored as 0. has_tests_found records that
    // the field was present even when its value was bad.
    if (field == nullptr) return true;
    if (field == &head_.tests_found) has_tests_found = true;
    if (value < 0 && bad_number.empty()) bad_number = cut_text(valid_text(key_), 64);
    *field = value < 0 ? 0 : value;
    return true;
  }

  SummaryHead& head_;
  int depth_ = 0;
  std::string key_, array_;
};

// What is wrong with what a readable summary says; empty when nothing is.
std::string fault_of(const SummaryHead& head, const std::vector<SummaryRequirement>& requirements,
                     bool has_tests_found) {
  // Older summaries name no tests found: their tests bound the coverage.
  const std::int64_t tests_found = has_tests_found ? head.tests_found : head.tests;
  // Written as passed > tests - failed so the sum is never formed; with both values non-negative,
  // the subtraction cannot overflow. Example: tests 10, failed 3, passed 8 gives 8 > 7, which is a
  // fault.
  if (head.passed > head.tests - head.failed || head.failed > head.tests) {
    return translate("messages", "its passed and failed tests add up to more than its tests");
  }
  if (head.failed_found > head.tests_found) {
    return translate("messages", "its failed tests are more than its tests");
  }
  // The summary's own page must be a single file name, so any '/' fails before is_campaign_page
  // checks the rest.
  if (head.page.find('/') != std::string::npos || !is_campaign_page(head.page)) {
    //: %1 is the link as the summary gives it (cut).
    return fill(translate("messages", "links to %1, not to a page beside it"), {cut_text(valid_text(head.page), 80)});
  }
  for (const SummaryRequirement& requirement : requirements) {
    // Each requirement needs failing at most covering, and covering at most tests_found. A
    // requirement page may be empty, but one that is given must pass is_campaign_page. The checks
    // stop at the first fault.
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

// Rejects an empty path, one not ending in .html, or one holding a backslash. It then checks each
// '/'-separated part, which must not be empty, "." or "..", and must pass is_valid_text. A leading
// or doubled slash makes an empty part, so "/a.html" and "a//b.html" fail. For the last part slash
// is npos, and substr takes the rest of the path.
bool is_campaign_page(std::string_view path) {
  if (path.empty() || !path.ends_with(".html") || path.find('\\') != std::string_view::npos) return false;
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash - start);
    if (part.empty() || part == "." || part == ".." || !is_valid_text(part)) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

bool read_summary(const std::string& file, SummaryHead& head,
                  const std::function<void(const SummaryRequirement&)>& on_requirement, std::string& error) {
  head = SummaryHead{};
  // The input is limited to kSummaryHeadBytes, and its cut_short text is preferred as error detail
  // below.
  SummaryInput input(kSummaryHeadBytes);
  if (!input.open(file, error)) return false;
  std::istream stream(&input);
  Reader reader(head);
  // Up to the lists of tests only: the head and the requirements come first.
  json::sax_parse(stream, &reader, json::input_format_t::json, false);
  // Both the format marker and the failed tests key must have been seen. The detail added is the
  // input's cut_short text if there is one; otherwise it is the parser's message, but only when
  // the format was recognised.
  if (!reader.reached_tests || !reader.saw_format) {
    error = translate("messages", "not a summary of trepgen-html");
    if (!input.cut_short().empty()) {
      error += ": " + input.cut_short();
    } else if (!reader.message.empty() && reader.saw_format) {
      error += ": " + reader.message;
    }
    // head was filled during the parse, so it is cleared on every failure, and callers never see a
    // partly read head.
    head = SummaryHead{};
    return false;
  }
  // A bad count is reported before fault_of runs, since such counts were stored as 0.
  if (!reader.bad_number.empty()) {
    //: %1 is the field.
    error = fill(translate("messages", "\"%1\" is not a count"), {reader.bad_number});
  } else {
    error = fault_of(head, reader.requirements, reader.has_tests_found);
  }
  if (!error.empty()) {
    head = SummaryHead{};
    return false;
  }
  // on_requirement runs only here, after every check has passed.
  for (const SummaryRequirement& requirement : reader.requirements) on_requirement(requirement);
  return true;
}

}  // namespace html
