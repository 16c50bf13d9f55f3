#include "writer/report_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>

void ReportStream::write_all(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size() && !failed_) {
    ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0)
      failed_ = true;
    else
      done += static_cast<std::size_t>(written);
  }
  written_ += done;
  if (write_behind_) start_write_out(false);
}

// Starts the write-out of what was written since the last start, in steps
// large enough to cost few calls; the call does not wait for the disk.
// Failing changes nothing: the pages are written out later anyway.
void ReportStream::start_write_out(bool all) {
  constexpr std::uint64_t kStep = 8 << 20;
  const std::uint64_t pending = written_ - handed_to_disk_;
  if (pending == 0 || (!all && pending < kStep)) return;
  sync_file_range(fd_, static_cast<off_t>(handed_to_disk_), static_cast<off_t>(pending),
                  SYNC_FILE_RANGE_WRITE);
  handed_to_disk_ = written_;
}

void ReportStream::flush() {
  write_all(buffer_);
  buffer_.clear();
}

bool ReportStream::finish() {
  if (fd_ >= 0) flush();
  if (write_behind_ && !failed_) start_write_out(true);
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

void ReportStream::echo(std::string_view text) {
  if (text.empty()) return;
  if (keep_echo_)
    echo_.append(text);
  else
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void ReportStream::put_piece(const ReportStream& piece) {
  if (fd_ >= 0 && piece.buffer_.size() >= kFlushSize) {
    // A large piece is written straight from its own buffer, after what is
    // waiting here, without a copy.
    flush();
    write_all(piece.buffer_);
  } else {
    put(piece.buffer_);
  }
  echo(piece.echo_);
}
