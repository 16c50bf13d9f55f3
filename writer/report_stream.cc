#include "writer/report_stream.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>

void ReportStream::flush() {
  std::size_t done = 0;
  while (done < buffer_.size() && !failed_) {
    ssize_t written = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0)
      failed_ = true;
    else
      done += static_cast<std::size_t>(written);
  }
  buffer_.clear();
}

bool ReportStream::finish() {
  if (fd_ >= 0) flush();
  return !failed_;
}

void ReportStream::put_int(std::int32_t value) {
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  put(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void ReportStream::put_text(const char* text, TextSource source) {
  if (text != nullptr) put_text(std::string_view(text), source);
}
