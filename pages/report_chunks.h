#pragma once
// The bytes of a report as the parser takes them: chunks read and scanned
// for hostile start tags (AttributeGuard) on a thread of their own, a few
// chunks ahead of the parser, so that the parser's thread, the busiest of
// a pass, does neither. Read where they are asked for when only a report's
// first lines are wanted.

#include <cstdint>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "web/attribute_guard.h"
#include "web/bounded_queue.h"

namespace html {

class ReportChunks {
 public:
  static constexpr std::size_t kChunk = 256u << 10;

  struct Chunk {
    std::vector<char> bytes;  // empty at the end of the file
    int error = 0;            // errno of a read that failed
    bool refused = false;     // a start tag the guard refused
    std::int64_t line = 0;    // where, when refused
  };

  // Reads the open file `fd`, which stays the caller's; `ahead`: on a
  // thread of its own.
  ReportChunks(int fd, bool ahead);
  // Stops reading; the file may be closed after.
  ~ReportChunks();
  ReportChunks(const ReportChunks&) = delete;
  ReportChunks& operator=(const ReportChunks&) = delete;

  // The next chunk. After the end of the file, a failed read or a refusal
  // there is none: those end the report.
  std::optional<Chunk> next();

 private:
  Chunk read_one();
  int fd_;
  AttributeGuard guard_;
  bool over_ = false;
  BoundedQueue<Chunk> queue_{4};
  std::exception_ptr failure_;  // what stopped the reader's thread
  std::thread reader_;
};

}  // namespace html
