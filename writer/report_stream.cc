#include "writer/report_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

ReportStream::~ReportStream() {
  if (fd_ >= 0) ::close(fd_);
}

bool ReportStream::open(const char* path) {
  fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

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

bool ReportStream::close() {
  if (fd_ < 0) return !failed_;
  flush();
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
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
