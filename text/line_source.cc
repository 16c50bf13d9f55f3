/*
 * Slow path of LineSource. refill moves the unread bytes to the front of the buffer, doubles the
 * buffer when one line fills it, and reads more. next_after_refill resumes its search at scanned_,
 * so bytes already known to hold no line feed are not searched twice, and it hands out a last line
 * without a line feed once.
 */
#include "text/line_source.h"

LineSource::LineSource(std::FILE* file, std::size_t chunk_size)
    : file_(file),
      buffer_(std::make_unique_for_overwrite<char[]>(chunk_size)),
      capacity_(chunk_size) {}

bool LineSource::refill() {
  if (at_end_) return false;
  // Moving the unread bytes down leaves room at the end; views handed out before this point no
  // longer hold their text.
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_) {
    // A line longer than the buffer: double it and keep the bytes read.
    auto grown = std::make_unique_for_overwrite<char[]>(capacity_ * 2);
    std::memcpy(grown.get(), buffer_.get(), end_);
    buffer_ = std::move(grown);
    capacity_ *= 2;
  }
  std::size_t got = std::fread(buffer_.get() + end_, 1, capacity_ - end_, file_);
  if (!nul_seen_ && std::memchr(buffer_.get() + end_, '\0', got) != nullptr) nul_seen_ = true;
  end_ += got;
  if (got == 0) at_end_ = true;
  return got > 0;
}

std::optional<std::string_view> LineSource::next_after_refill() {
  while (true) {
    const char* start = buffer_.get() + begin_;
    std::size_t available = end_ - begin_;
    if (const void* feed = std::memchr(start + scanned_, '\n', available - scanned_))
      return take(start, static_cast<const char*>(feed));
    scanned_ = available;
    if (!refill()) {
      if (end_ == begin_) return std::nullopt;
      std::string_view last(buffer_.get() + begin_, end_ - begin_);
      // With begin_ equal to end_ and at_end_ set, the next call returns nullopt.
      begin_ = end_;
      scanned_ = 0;
      return last;
    }
  }
}
