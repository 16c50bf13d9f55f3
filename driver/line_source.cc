/*
 * Buffers a stream and hands out lines as views into the buffer. next_after_refill looks for a
 * line feed. When there is none, refill moves the unread bytes to the front, doubles the buffer if
 * it is full and reads more.
 */
#include "driver/line_source.h"

#include <cstring>

LineSource::LineSource(std::FILE* file, std::size_t chunk_size)
    : file_(file), buffer_(chunk_size) {}

bool LineSource::refill() {
  if (at_end_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
  if (!nul_seen_ && std::memchr(buffer_.data() + end_, '\0', got) != nullptr)
    nul_seen_ = true;
  end_ += got;
  if (got == 0) at_end_ = true;
  return got > 0;
}

std::optional<std::string_view> LineSource::next_after_refill() {
  while (true) {
    const char* start = buffer_.data() + begin_;
    std::size_t available = end_ - begin_;
    if (const void* feed = std::memchr(start + scanned_, '\n', available - scanned_)) {
      std::size_t length = static_cast<const char*>(feed) - start;
      begin_ += length + 1;
      scanned_ = 0;
      return std::string_view(start, length);
    }
    // Remembers how far the unfinished line was scanned, so a long line is not scanned again after
    // each refill.
    scanned_ = available;
    if (!refill()) {
      if (end_ == begin_) return std::nullopt;
      std::string_view last(buffer_.data() + begin_, end_ - begin_);
      begin_ = end_;
      scanned_ = 0;
      return last;
    }
  }
}
