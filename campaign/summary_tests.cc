#include "campaign/summary_tests.h"

#include <cstdint>
#include <nlohmann/json.hpp>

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

// Takes the [service, test, status] triples of "test_list" and nothing else.
class TestListReader {
 public:
  explicit TestListReader(std::vector<TestOutcome>& tests) : tests_(tests) {}

  bool saw_format = false;
  std::string message;

  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const json::string_t&) { return true; }
  bool binary(json::binary_t&) { return true; }
  bool string(json::string_t& value) {
    if (depth_ == 1 && key_ == summary::kFormat) saw_format = value.starts_with(summary::kFormatKind);
    if (depth_ != 3 || !in_tests_) return true;
    if (field_ == 0) current_.service = valid_text(value);
    else if (field_ == 1) current_.test = valid_text(value);
    else if (field_ == 2) current_.passed = value == "OK";
    ++field_;
    return true;
  }
  bool start_object(std::size_t) {
    ++depth_;
    return true;
  }
  bool end_object() {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) {
    ++depth_;
    if (depth_ == 2) in_tests_ = key_ == summary::kTestList;
    if (depth_ == 3 && in_tests_) {
      current_ = TestOutcome{};
      field_ = 0;
    }
    return true;
  }
  bool end_array() {
    if (depth_ == 3 && in_tests_ && field_ >= 3) tests_.push_back(std::move(current_));
    if (depth_ == 2) in_tests_ = false;
    --depth_;
    return true;
  }
  bool key(json::string_t& value) {
    key_ = std::move(value);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& problem) {
    message = cut_text(valid_text(problem.what()), 160);
    return false;
  }

 private:
  std::vector<TestOutcome>& tests_;
  int depth_ = 0;
  bool in_tests_ = false;
  int field_ = 0;
  std::string key_;
  TestOutcome current_;
};

}  // namespace

bool read_summary_tests(const std::string& file, std::vector<TestOutcome>& tests, std::string& error) {
  tests.clear();
  SummaryInput input(kSummaryBytes);
  if (!input.open(file, error)) return false;
  std::istream stream(&input);
  TestListReader reader(tests);
  const bool parsed = json::sax_parse(stream, &reader, json::input_format_t::json, false);
  if (!parsed || !reader.saw_format) {
    error = translate("messages", "not a summary of trepgen-html");
    if (!input.cut_short().empty()) {
      error += ": " + input.cut_short();
    } else if (!reader.message.empty()) {
      error += ": " + reader.message;
    }
    tests.clear();
    return false;
  }
  return true;
}

}  // namespace html
