#pragma once
// The lines of a large file, read and found by a helper thread while the
// caller works on the lines before them: the reading and the search for line
// feeds, a fifth of the time of a big conversion, leave the thread that
// builds the tree. The lines are those of LineSource, byte for byte.

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class ReadAheadLines {
 public:
  // Starts the helper on `file`, which nobody else reads meanwhile. When no
  // thread can be started, started() is false and nothing was read.
  explicit ReadAheadLines(std::FILE* file, std::size_t chunk_size = 1 << 18);
  ~ReadAheadLines();  // stops the helper
  ReadAheadLines(const ReadAheadLines&) = delete;
  ReadAheadLines& operator=(const ReadAheadLines&) = delete;

  bool started() const { return helper_.joinable(); }

  // Worth a thread: a second processor and a regular file of some
  // megabytes; a small file is read before the thread would have started.
  static bool pays_off(std::FILE* file);

  // As LineSource::next(). A failure of the helper (memory for a very long
  // line) is thrown here.
  std::optional<std::string_view> next() {
    if (chunk_ != nullptr && line_ < chunk_->ends.size()) {
      const std::size_t start = begin_;
      const std::size_t end = chunk_->ends[line_++];
      begin_ = end + 1;
      return std::string_view(chunk_->bytes.get() + start, end - start);
    }
    return next_chunk();
  }

  bool nul_seen() const { return nul_seen_; }

 private:
  // Whole lines: the bytes up to the last line feed read, and the offset of
  // every line's end (its line feed, or the end of the input for a last line
  // without one).
  struct Chunk {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::size_t size = 0;
    std::vector<std::size_t> ends;
    bool holds_nul = false;
  };

  std::optional<std::string_view> next_chunk();
  void run();
  // Fills `chunk` with the carried-over bytes and what follows them, up to
  // at least one whole line; false once the input has ended.
  bool fill(Chunk& chunk);

  std::FILE* file_;
  const std::size_t chunk_size_;
  std::vector<std::unique_ptr<Chunk>> chunks_;

  // The caller's side.
  Chunk* chunk_ = nullptr;
  std::size_t line_ = 0;   // the next line of chunk_
  std::size_t begin_ = 0;  // where it starts
  bool nul_seen_ = false;

  // The helper's side: the bytes after the last line feed of the chunk
  // before.
  std::string carry_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Chunk*> free_;
  std::deque<Chunk*> ready_;
  bool ended_ = false;  // the helper has handed over its last chunk
  bool stop_ = false;
  std::exception_ptr error_;
  std::thread helper_;
};
