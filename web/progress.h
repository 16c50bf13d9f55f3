#pragma once
// The line that shows, on a terminal, which report is being rendered.

#include <cstddef>
#include <string>

namespace html {

class Progress {
 public:
  // Shown only for several reports, and only on a terminal.
  explicit Progress(std::size_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void step(std::size_t number, const std::string& report);
  // A message goes on a line of its own, not after the progress line.
  void before_message();

 private:
  std::size_t total_;
  bool shown_;
  bool drawn_ = false;
};

}  // namespace html
