#include "campaign/summary_tests.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "pages/summary_format.h"
#include "web/messages.h"

namespace html {
namespace {

using json = nlohmann::json;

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
    if (field_ == 0) current_.service = std::move(value);
    else if (field_ == 1) current_.test = std::move(value);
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
    message = problem.what();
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
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = cannot_be_read(std::strerror(errno));
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TestListReader reader(tests);
  const bool parsed = json::sax_parse(text, &reader, json::input_format_t::json, false);
  if (!parsed || !reader.saw_format) {
    error = translate("messages", "not a summary of trepgen-html");
    if (!reader.message.empty()) error += ": " + reader.message;
    tests.clear();
    return false;
  }
  return true;
}

}  // namespace html
