#include "campaign/summary_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

#include "pages/summary_format.h"
#include "web/messages.h"

namespace html {
namespace {

using json = nlohmann::json;

// Keeps the fields it knows, at the depth it expects them, and ends the
// parse where the lists of tests begin.
class Reader {
 public:
  Reader(SummaryHead& head, const std::function<void(const SummaryRequirement&)>& on_requirement)
      : head_(head), on_requirement_(on_requirement) {}

  bool reached_tests = false;
  bool saw_format = false;

  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t value) { return number(static_cast<std::int64_t>(value)); }
  bool number_unsigned(json::number_unsigned_t value) { return number(static_cast<std::int64_t>(value)); }
  bool number_float(json::number_float_t value, const json::string_t&) {
    return number(static_cast<std::int64_t>(value));
  }
  bool binary(json::binary_t&) { return true; }
  bool string(json::string_t& value) {
    if (depth_ == 1) {
      if (key_ == summary::kFormat) saw_format = value.starts_with(summary::kFormatKind);
      else if (key_ == summary::kReport) head_.report = value;
      else if (key_ == summary::kLabel) head_.label = value;
      else if (key_ == summary::kPage) head_.page = value;
      else if (key_ == summary::kName) head_.name = value;
      else if (key_ == summary::kStatus) head_.status = value;
      else if (key_ == summary::kError) head_.error = value;
    } else if (in_requirement()) {
      if (key_ == summary::kName) requirement_.name = value;
      else if (key_ == summary::kStatus) requirement_.ko = value != "OK";
      else if (key_ == summary::kPage) requirement_.page = value;
    }
    return true;
  }
  bool start_object(std::size_t) {
    ++depth_;
    if (in_requirement()) requirement_ = SummaryRequirement{};
    return true;
  }
  bool end_object() {
    if (in_requirement()) on_requirement_(requirement_);
    --depth_;
    return true;
  }
  bool start_array(std::size_t) {
    ++depth_;
    if (depth_ == 2) array_ = key_;
    return true;
  }
  bool end_array() {
    --depth_;
    if (depth_ == 1) array_.clear();
    return true;
  }
  bool key(json::string_t& value) {
    key_ = value;
    if (depth_ == 1 && value == summary::kFailedTests) {
      reached_tests = true;
      return false;
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& problem) {
    message = problem.what();
    return false;
  }

  std::string message;

 private:
  bool in_requirement() const { return depth_ == 3 && array_ == summary::kRequirements; }
  bool number(std::int64_t value) {
    if (depth_ == 1) {
      if (key_ == summary::kTests) head_.tests = value;
      else if (key_ == summary::kPassed) head_.passed = value;
      else if (key_ == summary::kFailed) head_.failed = value;
    } else if (in_requirement()) {
      if (key_ == summary::kCovering) requirement_.covering = value;
      else if (key_ == summary::kFailing) requirement_.failing = value;
    }
    return true;
  }

  SummaryHead& head_;
  const std::function<void(const SummaryRequirement&)>& on_requirement_;
  int depth_ = 0;
  std::string key_, array_;
  SummaryRequirement requirement_;
};

}  // namespace

bool read_summary(const std::string& file, SummaryHead& head,
                  const std::function<void(const SummaryRequirement&)>& on_requirement, std::string& error) {
  head = SummaryHead{};
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat status;
  if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = cannot_be_read(fd < 0 ? std::strerror(errno)
                                  : translate("messages", "not a regular file").c_str());
    if (fd >= 0) ::close(fd);
    return false;
  }
  // Up to the lists of tests only: the head and the requirements come first.
  const std::string failed_tests_key = '"' + std::string(summary::kFailedTests) + '"';
  std::string text;
  std::string chunk(1u << 20, '\0');
  for (;;) {
    ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    std::size_t before = text.size();
    text.append(chunk.data(), static_cast<std::size_t>(got));
    if (text.find(failed_tests_key, before > 16 ? before - 16 : 0) != std::string::npos) break;
  }
  ::close(fd);
  Reader reader(head, on_requirement);
  json::sax_parse(text, &reader, json::input_format_t::json, false);
  if (!reader.reached_tests || !reader.saw_format) {
    error = translate("messages", "not a summary of trepgen-html");
    if (!reader.message.empty() && reader.saw_format) error += ": " + reader.message;
    return false;
  }
  return true;
}

}  // namespace html
