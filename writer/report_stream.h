#pragma once
// The report's output: buffered writes to a file descriptor, remembering any
// failure so that a report that was not written whole is never put in place.
// Without a file it collects the bytes in memory.

#include <cstdint>
#include <string>
#include <string_view>

// How a text from the input reaches the report. Every such text is escaped
// for XML after its conversion; format texts are written with put().
enum class TextSource {
  Bytes,   // copied byte for byte
  Local8,  // from the local 8-bit encoding to UTF-8
  Latin1,  // each byte a Latin-1 character, to UTF-8
};

class ReportStream {
 public:
  ReportStream() = default;  // in memory
  ~ReportStream();
  ReportStream(const ReportStream&) = delete;
  ReportStream& operator=(const ReportStream&) = delete;

  // Creates or empties the file; false when it cannot be opened.
  bool open(const char* path);
  // Flushes and closes; false when any write or the close failed.
  bool close();

  void put(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= kFlushSize && fd_ >= 0) flush();
  }
  void put_int(std::int32_t value);
  // An input text, converted and escaped; nothing for an absent text.
  void put_text(const char* text, TextSource source);
  void put_text(std::string_view text, TextSource source);

  const std::string& contents() const { return buffer_; }

 private:
  static constexpr std::size_t kFlushSize = 256 * 1024;
  void flush();

  int fd_ = -1;
  bool failed_ = false;
  std::string buffer_;
};

// Appends the text with & < > " replaced by their entities.
void xml_escape_append(std::string_view text, std::string& out);
