#pragma once
// The report's output: buffered writes to a file descriptor, remembering any
// failure so that a report that was not written whole is never put in place.
// Without a file it collects the bytes in memory. The descriptor belongs to
// whoever attached it (report_file.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "text/xml_text.h"

class ReportStream {
 public:
  ReportStream() = default;  // in memory
  ReportStream(const ReportStream&) = delete;
  ReportStream& operator=(const ReportStream&) = delete;

  void attach(int fd) { fd_ = fd; }
  // Writes out what is buffered; false when any write failed.
  bool finish();

  void put(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= kFlushSize && fd_ >= 0) flush();
  }
  void put_int(std::int32_t value);
  // An input text, converted, made valid and escaped (text/xml_text.h);
  // nothing for an absent text. Format texts are written with put().
  void put_text(const char* text, TextSource source);
  void put_text(std::string_view text, TextSource source) {
    xml_input_text_append(text, source, buffer_);
    if (buffer_.size() >= kFlushSize && fd_ >= 0) flush();
  }
  // Text that is already UTF-8, made valid and escaped.
  void put_utf8(std::string_view utf8) {
    xml_text_append(utf8, buffer_);
    if (buffer_.size() >= kFlushSize && fd_ >= 0) flush();
  }

  const std::string& contents() const { return buffer_; }

 private:
  static constexpr std::size_t kFlushSize = 256 * 1024;
  void flush();

  int fd_ = -1;
  bool failed_ = false;
  std::string buffer_;
};
