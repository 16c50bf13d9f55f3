#include "pages/report_chunks.h"

#include <unistd.h>

#include <cerrno>
#include <exception>

namespace html {

ReportChunks::ReportChunks(int fd, bool ahead) : fd_(fd) {
  if (!ahead) return;
  reader_ = std::thread([this] {
    try {
      for (;;) {
        Chunk chunk = read_one();
        const bool last = chunk.bytes.empty() || chunk.error != 0 || chunk.refused;
        if (!queue_.push(std::move(chunk)) || last) break;
      }
    } catch (...) {
      // Memory that ran out: the parser's thread meets it as if it had
      // read the chunk itself.
      failure_ = std::current_exception();
    }
    // What is queued is still handed out, then nothing.
    queue_.close();
  });
}

ReportChunks::~ReportChunks() {
  queue_.close();
  if (reader_.joinable()) reader_.join();
}

ReportChunks::Chunk ReportChunks::read_one() {
  Chunk chunk;
  chunk.bytes.resize(kChunk);
  ssize_t got;
  do {
    got = ::read(fd_, chunk.bytes.data(), chunk.bytes.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    chunk.error = errno;
    chunk.bytes.clear();
    return chunk;
  }
  chunk.bytes.resize(static_cast<std::size_t>(got));
  if (!guard_.scan(std::string_view(chunk.bytes.data(), chunk.bytes.size()))) {
    chunk.refused = true;
    chunk.line = guard_.line();
  }
  return chunk;
}

std::optional<ReportChunks::Chunk> ReportChunks::next() {
  if (reader_.joinable()) {
    std::optional<Chunk> chunk = queue_.pop();
    // Set before the queue was closed, which the empty pop has seen.
    if (!chunk && failure_) std::rethrow_exception(failure_);
    return chunk;
  }
  if (over_) return std::nullopt;
  Chunk chunk = read_one();
  over_ = chunk.bytes.empty() || chunk.error != 0 || chunk.refused;
  return chunk;
}

}  // namespace html
