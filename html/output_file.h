#pragma once
// Every file the companion writes reaches its name through a temporary file
// of its own beside it, renamed over the name once complete: readers see
// the older file or the new one, never a part; a link at the name is
// replaced, not followed; a failure leaves nothing behind. A device or FIFO
// (and /dev/stdout) is written directly. A name that is one of the input
// reports is refused.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace html {

class OutputFile {
 public:
  explicit OutputFile(std::filesystem::path target);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool open();
  bool write(std::string_view bytes);
  bool commit();
  const std::filesystem::path& target() const { return target_; }

 private:
  bool flush();
  std::filesystem::path target_;
  std::string temporary_;
  int fd_ = -1;
  int error_ = 0;
  std::string buffer_;
};

void set_input_files(const std::vector<std::string>& reports);

}  // namespace html
