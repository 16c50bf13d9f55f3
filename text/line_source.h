#pragma once
// Whole physical lines from a stream, read in large chunks: no per-line
// system call, and a line of any length comes back in one piece. ROD lines
// are short (ten bytes is usual), so the line feed is looked for sixteen
// bytes at a time inline rather than through a call per line.

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

class LineSource {
 public:
  explicit LineSource(std::FILE* file, std::size_t chunk_size = 1 << 20);

  // The next line without its line feed; valid until the next call. A last
  // line without line feed is returned too. nullopt at the end of input or
  // on a read error.
  std::optional<std::string_view> next() {
    const char* start = buffer_.get() + begin_;
    const char* end = buffer_.get() + end_;
    const char* at = start + scanned_;
#ifdef __SSE2__
    const __m128i feed = _mm_set1_epi8('\n');
    for (; end - at >= 16; at += 16) {
      auto block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      if (unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, feed))))
        return take(start, at + __builtin_ctz(found));
    }
#endif
    if (const void* found = std::memchr(at, '\n', end - at))
      return take(start, static_cast<const char*>(found));
    return next_after_refill();
  }

  // False while no NUL byte has been read, so that callers can skip looking
  // for one in every line.
  bool nul_seen() const { return nul_seen_; }

 private:
  std::string_view take(const char* start, const char* feed) {
    std::size_t length = feed - start;
    begin_ += length + 1;
    scanned_ = 0;
    return std::string_view(start, length);
  }
  std::optional<std::string_view> next_after_refill();
  bool refill();

  std::FILE* file_;
  // Not zero-filled: only bytes that were read are ever looked at.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::size_t scanned_ = 0;  // bytes after begin_ known to hold no line feed
  bool at_end_ = false;
  bool nul_seen_ = false;
};

// The text a C string reader would see: up to the first NUL byte, without
// the carriage returns and line feeds at its end.
inline std::string_view line_as_c_text(std::string_view line, bool may_hold_nul = true) {
  if (may_hold_nul)
    if (const void* nul = std::memchr(line.data(), '\0', line.size()))
      line = line.substr(0, static_cast<const char*>(nul) - line.data());
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}
