#pragma once
// The report's output: buffered writes to a file descriptor, remembering any
// failure so that a report that was not written whole is never put in place.
// Without a file it collects the bytes in memory. The descriptor belongs to
// whoever attached it (report_file.h).
//
// The verbose echo of requirements goes to the standard output as it is
// made, or, in a stream that keeps it, waits with the bytes of a piece
// formatted ahead of its turn (ordered_pieces.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "text/xml_text.h"

class ReportStream {
 public:
  enum class Echo { ToStandardOutput, Kept };
  explicit ReportStream(Echo echo = Echo::ToStandardOutput) : keep_echo_(echo == Echo::Kept) {}
  ReportStream(const ReportStream&) = delete;
  ReportStream& operator=(const ReportStream&) = delete;

  // With `write_behind`, the written bytes are handed to the disk as they
  // come, for a regular file that is renamed over an older report once
  // complete: the file system would otherwise write all of it out at the
  // rename, a pause at the end of the run instead of work spread over it.
  void attach(int fd, bool write_behind = false) {
    fd_ = fd;
    write_behind_ = write_behind;
  }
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

  // Requirement echo (option -v).
  void echo(std::string_view text);

  // Writes a piece formatted in memory: its bytes, then its kept echo.
  void put_piece(const ReportStream& piece);
  // Empties an in-memory stream for the next piece, keeping its capacity.
  void clear() {
    buffer_.clear();
    echo_.clear();
  }

  const std::string& contents() const { return buffer_; }
  const std::string& echoed() const { return echo_; }

 private:
  static constexpr std::size_t kFlushSize = 256 * 1024;
  void flush();
  void write_all(std::string_view bytes);
  void start_write_out(bool all);

  int fd_ = -1;
  bool failed_ = false;
  bool keep_echo_ = false;
  bool write_behind_ = false;
  std::uint64_t written_ = 0;       // bytes written to the descriptor
  std::uint64_t handed_to_disk_ = 0;  // of which write-out has been started
  std::string buffer_;
  std::string echo_;
};
