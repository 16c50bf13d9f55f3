/*
 * A helper thread fills chunks taken from a fixed pool of four. run takes a free chunk and fill
 * copies in the bytes left after the previous chunk's last line feed. fill then reads on until the
 * chunk is full and holds at least one line end, recording every line end; run queues the chunk as
 * ready. next_chunk gives the caller's finished chunk back to the free list and waits for the next
 * ready one, so reading stops while the caller is four chunks behind. mutex_ guards both queues
 * and the ended_, stop_ and error_ flags. Only the helper touches carry_, and a failure on the
 * helper is stored and rethrown on the caller's thread.
 */
#include "text/read_ahead_lines.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "text/quiet_thread.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Chunks read ahead of the one in use: enough to ride out an uneven pace.
constexpr std::size_t kChunks = 4;

// Appends the offset of every line feed in bytes[from, to).
void find_line_feeds(const char* bytes, std::size_t from, std::size_t to,
                     std::vector<std::size_t>& ends) {
  std::size_t at = from;
#ifdef __SSE2__
  const __m128i feed = _mm_set1_epi8('\n');
  for (; to - at >= 16; at += 16) {
    auto block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    // found &= found - 1 clears the lowest set bit, so the line feeds of a block are taken in
    // order; a mask 0b10010 gives at+1, then at+4.
    for (unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, feed)));
         found != 0; found &= found - 1)
      ends.push_back(at + static_cast<std::size_t>(__builtin_ctz(found)));
  }
#endif
  // The tail shorter than sixteen bytes, or every byte when SSE2 is absent.
  for (; at < to; ++at)
    if (bytes[at] == '\n') ends.push_back(at);
}

}  // namespace

bool ReadAheadLines::pays_off(std::FILE* file) {
  // Pipes and terminals fail S_ISREG, so only a regular file of at least 8 MiB is worth the
  // thread.
  constexpr off_t kFrom = 8 << 20;
  struct stat info {};
  return second_processor() && fstat(fileno(file), &info) == 0 &&
         S_ISREG(info.st_mode) && info.st_size >= kFrom;
}

ReadAheadLines::ReadAheadLines(std::FILE* file, std::size_t chunk_size)
    : file_(file), chunk_size_(chunk_size) {
  for (std::size_t i = 0; i < kChunks; ++i) {
    chunks_.push_back(std::make_unique<Chunk>());
    free_.push_back(chunks_.back().get());
  }
  // Started last, once free_ holds every chunk, because run takes from free_ at once.
  helper_ = start_quiet_thread([this] { run(); });
}

ReadAheadLines::~ReadAheadLines() {
  if (!helper_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so run cannot miss it between its check and its wait; a fill in progress
    // is finished first.
    stop_ = true;
  }
  changed_.notify_all();
  helper_.join();
}

std::optional<std::string_view> ReadAheadLines::next_chunk() {
  std::unique_lock lock(mutex_);
  // Once the chunk is back in the pool, views into it handed out earlier no longer hold their
  // text.
  if (chunk_ != nullptr) {
    free_.push_back(chunk_);
    chunk_ = nullptr;
    changed_.notify_all();
  }
  // Ready chunks are handed out before ended_ or error_ count, so lines read before a failure are
  // still returned.
  changed_.wait(lock, [this] { return !ready_.empty() || ended_ || error_; });
  if (ready_.empty()) {
    if (error_) std::rethrow_exception(error_);
    return std::nullopt;
  }
  chunk_ = ready_.front();
  ready_.pop_front();
  // chunk_ is the caller's alone until it is given back, so its lines are read without the lock.
  lock.unlock();
  line_ = 0;
  begin_ = 0;
  if (chunk_->holds_nul) nul_seen_ = true;
  // Every ready chunk holds at least one line end, so this call returns a line.
  return next();
}

void ReadAheadLines::run() {
  try {
    bool more = true;
    while (more) {
      Chunk* chunk;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !free_.empty() || stop_; });
        if (stop_) return;
        chunk = free_.front();
        free_.pop_front();
      }
      // Filled outside the lock, so the caller can keep taking ready chunks meanwhile.
      more = fill(*chunk);
      std::lock_guard lock(mutex_);
      // A chunk with no line end goes back to the pool; this happens at the end of input when
      // nothing follows the last line feed, or for an empty file.
      if (chunk->ends.empty())
        free_.push_back(chunk);
      else
        ready_.push_back(chunk);
      // Set in the same locked step that queues the last chunk, so the caller never sees ended_
      // before that chunk.
      ended_ = !more;
      changed_.notify_all();
    }
  } catch (...) {
    std::lock_guard lock(mutex_);
    // For example std::bad_alloc from growing a chunk for a very long line.
    error_ = std::current_exception();
    changed_.notify_all();
  }
}

bool ReadAheadLines::fill(Chunk& chunk) {
  chunk.size = 0;
  chunk.ends.clear();
  chunk.holds_nul = false;
  // A long line carried over needs room for more than itself.
  const std::size_t wanted = std::max(chunk_size_, 2 * carry_.size());
  if (chunk.capacity < wanted) {
    chunk.bytes = std::make_unique_for_overwrite<char[]>(wanted);
    chunk.capacity = wanted;
  }
  std::memcpy(chunk.bytes.get(), carry_.data(), carry_.size());
  chunk.size = carry_.size();
  bool more = true;
  // Reads while there is room, and past a full chunk until it holds one line end.
  while (chunk.size < chunk.capacity || chunk.ends.empty()) {
    if (chunk.size == chunk.capacity) {
      // No line feed in the whole chunk: a line longer than it.
      auto grown = std::make_unique_for_overwrite<char[]>(chunk.capacity * 2);
      std::memcpy(grown.get(), chunk.bytes.get(), chunk.size);
      chunk.bytes = std::move(grown);
      chunk.capacity *= 2;
    }
    char* into = chunk.bytes.get() + chunk.size;
    const std::size_t got = std::fread(into, 1, chunk.capacity - chunk.size, file_);
    if (got == 0) {
      more = false;  // the end, or a read error: either ends the lines
      break;
    }
    if (std::memchr(into, '\0', got) != nullptr) chunk.holds_nul = true;
    // Searches only the new bytes: carried bytes hold no line feed.
    find_line_feeds(chunk.bytes.get(), chunk.size, chunk.size + got, chunk.ends);
    chunk.size += got;
  }
  // The offset just past the last line feed; with size 10 and the last feed at 6, bytes 7 to 9 are
  // carried over.
  const std::size_t rest = chunk.ends.empty() ? 0 : chunk.ends.back() + 1;
  if (more) {
    // The tail stays in chunk.size but no line end covers it, so next() never returns it from this
    // chunk.
    carry_.assign(chunk.bytes.get() + rest, chunk.size - rest);
  } else {
    // A last line without line feed.
    if (rest < chunk.size) chunk.ends.push_back(chunk.size);
    carry_.clear();
  }
  return more;
}
