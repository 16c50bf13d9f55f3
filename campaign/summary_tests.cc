/*
 * Streams the test_list entries of a summary to a callback and builds each test's link from the
 * summary's page and its services' pages. TestListReader is a SAX handler that tracks its position
 * with JsonPlace. A test entry is collected while its array is open and delivered when it closes,
 * so tests reach the callback during the parse, before it is known whether the whole file parses.
 * for_each_summary_test fails when the parse fails or the format marker is missing.
 * read_summary_tests gathers the tests into a vector and empties it on failure.
 */
#include "campaign/summary_tests.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>
#include <utility>

#include "campaign/json_place.h"
#include "campaign/summary_input.h"
#include "pages/summary_format.h"
#include "web/messages.h"
#include "web/valid_text.h"

namespace html {
namespace {

using json = nlohmann::json;

// A summary's list of tests grows with its report; what is larger than this
// is no summary this program wrote.
constexpr std::uint64_t kSummaryBytes = std::uint64_t{512} << 20;

// Takes the entries of "test_list", and of the head what makes their links:
// the report's page and the pages of its services.
class TestListReader {
 public:
  // on_test_ is held by reference, so the function must outlive the reader, as it does inside
  // for_each_summary_test.
  explicit TestListReader(const std::function<void(const SummaryTest&)>& on_test) : on_test_(on_test) {}

  bool saw_format = false;
  std::string message;

  // value_index is called for every scalar, used or not, because string() and number() compare its
  // result with the entry positions.
  bool null() {
    place_.value_index();
    return true;
  }
  bool boolean(bool) {
    place_.value_index();
    return true;
  }
  bool number_integer(json::number_integer_t value) { return number(value); }
  bool number_unsigned(json::number_unsigned_t value) {
    // Unsigned values beyond 32 bits become -1, which number() turns into 0; floats do the same.
    return number(value > std::numeric_limits<std::uint32_t>::max() ? -1 : static_cast<std::int64_t>(value));
  }
  bool number_float(json::number_float_t, const json::string_t&) { return number(-1); }
  bool binary(json::binary_t&) {
    place_.value_index();
    return true;
  }
  bool string(json::string_t& value) {
    const std::size_t index = place_.value_index();
    const std::size_t depth = place_.depth();
    if (depth == 1 && place_.member() == summary::kFormat) saw_format = value.starts_with(summary::kFormatKind);
    if (depth == 1 && place_.member() == summary::kPage) page_ = std::move(value);
    // A service page entry is [number, page], and position 1 holds its page.
    if (depth == 3 && place_.named(1, summary::kServicePages) && index == 1) pages_.back().second = std::move(value);
    // In a test entry, position 0 is the service, 1 the test and 2 its status, where only "OK"
    // counts as passed. Positions 3 and 4, its numbers, arrive through number().
    if (depth == 3 && in_tests()) {
      if (index == 0) test_.service = valid_text(value);
      else if (index == 1) test_.test = valid_text(value);
      else if (index == 2) test_.passed = value == "OK";
    }
    // Strings one level deeper are the entry's requirements, and only the first kRequirementsKept
    // positions are taken.
    if (depth == 4 && in_tests() && index < kRequirementsKept) test_.requirements.push_back(valid_text(value));
    return true;
  }
  bool start_object(std::size_t) {
    place_.open(false);
    return true;
  }
  bool end_object() {
    place_.close();
    return true;
  }
  bool start_array(std::size_t) {
    place_.open(true);
    // A new test entry resets test_, so nothing carries over from the previous one. A service page
    // entry appends a pair that the next values fill.
    if (place_.depth() == 3 && in_tests()) test_ = SummaryTest{};
    if (place_.depth() == 3 && place_.named(1, summary::kServicePages)) pages_.emplace_back();
    return true;
  }
  bool end_array() {
    // An entry is delivered only if it held at least three items. A service number of 0 leaves the
    // link empty.
    if (place_.depth() == 3 && in_tests() && place_.container(2).items >= 3) {
      if (test_.service_number != 0) test_.link = link(test_.service_number, test_.test_number);
      on_test_(test_);
    }
    place_.close();
    return true;
  }
  bool key(json::string_t& value) {
    place_.key(std::move(value));
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& problem) {
    message = cut_text(valid_text(problem.what()), 160);
    return false;
  }

 private:
  // A test names a handful of requirements; more are not taken.
  static constexpr std::size_t kRequirementsKept = 10000;

  bool in_tests() const { return place_.named(1, summary::kTestList); }

  bool number(std::int64_t value) {
    const std::size_t index = place_.value_index();
    // Negative values are stored as 0.
    const std::uint32_t number = value < 0 ? 0 : static_cast<std::uint32_t>(value);
    if (place_.depth() == 3 && place_.named(1, summary::kServicePages) && index == 0) pages_.back().first = number;
    if (place_.depth() == 3 && in_tests() && index == 3) test_.service_number = number;
    if (place_.depth() == 3 && in_tests() && index == 4) test_.test_number = number;
    return true;
  }

  // The page of a test, as the summary's reader gives it; links that do not
  // stay beside the summary are left out.
  std::string link(std::uint32_t service, std::uint32_t test) const {
    // pages_ must be sorted by service number. upper_bound finds the first run starting after
    // `service`, and the run before it holds the page. With pages {1: a.html, 5: b.html}, service
    // 3 takes a.html, and service 0 falls back to the report's page_.
    auto after = std::upper_bound(pages_.begin(), pages_.end(), service,
                                  [](std::uint32_t wanted, const auto& run) { return wanted < run.first; });
    const std::string& page = after == pages_.begin() ? page_ : std::prev(after)->second;
    // An empty page, or one holding '..', '//', ':' or a leading '/', gives no link. Otherwise the
    // link is the page plus the service and test numbers, such as a.html#s3-t7.
    if (page.empty() || page.find("..") != std::string::npos || page.find("//") != std::string::npos ||
        page.front() == '/' || page.find(':') != std::string::npos) {
      return {};
    }
    return page + "#s" + std::to_string(service) + "-t" + std::to_string(test);
  }

  const std::function<void(const SummaryTest&)>& on_test_;
  JsonPlace place_;
  SummaryTest test_;
  std::string page_;
  std::vector<std::pair<std::uint32_t, std::string>> pages_;
};

}  // namespace

bool for_each_summary_test(const std::string& file, const std::function<void(const SummaryTest&)>& on_test,
                           std::string& error) {
  // Unlike read_summary, this parses the whole file, up to kSummaryBytes, so sax_parse's result
  // must be true.
  SummaryInput input(kSummaryBytes);
  if (!input.open(file, error)) return false;
  std::istream stream(&input);
  TestListReader reader(on_test);
  const bool parsed = json::sax_parse(stream, &reader, json::input_format_t::json, false);
  // Tests already passed to on_test stay with the caller even when this call then fails.
  if (!parsed || !reader.saw_format) {
    error = translate("messages", "not a summary of trepgen-html");
    if (!input.cut_short().empty()) {
      error += ": " + input.cut_short();
    } else if (!reader.message.empty()) {
      error += ": " + reader.message;
    }
    return false;
  }
  return true;
}

bool read_summary_tests(const std::string& file, std::vector<TestOutcome>& tests, std::string& error) {
  // The vector is cleared before the read and again after a failed one, so it ends up holding
  // either every test or none.
  tests.clear();
  const bool read = for_each_summary_test(
      file, [&](const SummaryTest& test) { tests.push_back({test.service, test.test, test.passed, test.link}); },
      error);
  if (!read) tests.clear();
  return read;
}

}  // namespace html
