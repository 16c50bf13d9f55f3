#pragma once
// Whole physical lines from a stream, read in large chunks: no per-line
// system call, and a line of any length comes back in one piece.

#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

class LineSource {
 public:
  explicit LineSource(std::FILE* file, std::size_t chunk_size = 1 << 20);

  // The next line without its line feed; valid until the next call. A last
  // line without line feed is returned too. nullopt at the end of input or
  // on a read error.
  std::optional<std::string_view> next();

  // False while no NUL byte has been read, so that callers can skip looking
  // for one in every line.
  bool nul_seen() const { return nul_seen_; }

 private:
  bool refill();

  std::FILE* file_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::size_t scanned_ = 0;  // bytes after begin_ known to hold no line feed
  bool at_end_ = false;
  bool nul_seen_ = false;
};

// The text a C string reader would see: up to the first NUL byte, without
// the carriage returns and line feeds at its end.
std::string_view line_as_c_text(std::string_view line, bool may_hold_nul = true);
