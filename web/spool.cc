#include "web/spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <queue>

#include "web/messages.h"

namespace html {
namespace {

constexpr std::size_t kBuffer = 256u << 10;
constexpr std::size_t kScanPiece = 1u << 20;

}  // namespace

Spool::~Spool() {
  if (fd_ >= 0) ::close(fd_);
}

bool Spool::open(const std::string& directory) {
  std::string where = directory.empty() ? std::string(".") : directory;
  fd_ = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    // A file system without O_TMPFILE: a named file, unlinked at once.
    std::string name = where + "/.trepgen-html-XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0) ::unlink(name.c_str());
  }
  if (fd_ < 0) {
    error_ = errno;
    say(fill(translate("messages", "cannot write %1: %2"), {where, std::strerror(error_)}));
    return false;
  }
  directory_ = where;
  buffer_.reserve(kBuffer);
  return true;
}

void Spool::append(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kBuffer) flush();
  if (bytes.size() > kBuffer) {
    while (!bytes.empty() && error_ == 0) {
      ssize_t done = ::write(fd_, bytes.data(), bytes.size());
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) {
        error_ = done < 0 ? errno : EIO;
        return;
      }
      written_ += static_cast<std::uint64_t>(done);
      bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return;
  }
  buffer_.append(bytes);
}

bool Spool::flush() {
  std::string_view rest = buffer_;
  while (!rest.empty() && error_ == 0) {
    ssize_t done = ::write(fd_, rest.data(), rest.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      error_ = done < 0 ? errno : EIO;
      break;
    }
    written_ += static_cast<std::uint64_t>(done);
    rest.remove_prefix(static_cast<std::size_t>(done));
  }
  buffer_.clear();
  return error_ == 0;
}

void Spool::truncate(std::uint64_t size) {
  if (size >= written_) {
    buffer_.resize(static_cast<std::size_t>(size - written_));
    return;
  }
  buffer_.clear();
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0 || ::lseek(fd_, static_cast<off_t>(size), SEEK_SET) < 0) {
    error_ = errno;
  }
  written_ = size;
}

bool Spool::read(std::uint64_t from, std::size_t length, std::string& out) {
  out.resize(length);
  std::size_t got = 0;
  while (got < length) {
    std::uint64_t at = from + got;
    if (at >= written_) {
      std::size_t in_buffer = static_cast<std::size_t>(at - written_);
      std::size_t take = std::min(length - got, buffer_.size() - std::min(buffer_.size(), in_buffer));
      if (take == 0) return false;
      std::memcpy(out.data() + got, buffer_.data() + in_buffer, take);
      got += take;
      continue;
    }
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length - got, written_ - at));
    ssize_t done = ::pread(fd_, out.data() + got, want, static_cast<off_t>(at));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      error_ = done < 0 ? errno : EIO;
      return false;
    }
    got += static_cast<std::size_t>(done);
  }
  return true;
}

bool Spool::copy(std::uint64_t from, std::uint64_t to, const std::function<void(std::string_view)>& sink) {
  std::string piece;
  while (from < to) {
    std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(to - from, kBuffer));
    if (!read(from, length, piece)) return false;
    sink(piece);
    from += length;
  }
  return true;
}

void GroupedSpool::append(std::uint32_t group, std::string_view record) {
  if (group >= bytes_.size()) {
    bytes_.resize(group + 1, 0);
    records_.resize(group + 1, 0);
  }
  bytes_[group] += record.size();
  records_[group] += 1;
  std::uint32_t head[2] = {group, static_cast<std::uint32_t>(record.size())};
  spool_.append(std::string_view(reinterpret_cast<const char*>(head), sizeof head));
  spool_.append(record);
}

bool GroupedSpool::scan(const std::function<void(std::uint32_t, std::string_view)>& on_record) {
  // Pieces start at a record: a record cut by the end of a piece is read
  // again at the start of the next, so nothing is copied twice.
  std::uint64_t end = spool_.size();
  std::uint64_t at = 0;
  std::size_t want = kScanPiece;
  std::string piece;
  while (at < end) {
    std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(end - at, want));
    if (!spool_.read(at, length, piece)) return false;
    std::string_view rest = piece;
    while (rest.size() >= 8) {
      std::uint32_t head[2];
      std::memcpy(head, rest.data(), sizeof head);
      if (rest.size() < 8 + static_cast<std::size_t>(head[1])) {
        want = std::max(kScanPiece, 8 + static_cast<std::size_t>(head[1]));
        break;
      }
      on_record(head[0], rest.substr(8, head[1]));
      rest.remove_prefix(8 + head[1]);
    }
    std::size_t consumed = piece.size() - rest.size();
    if (consumed == 0 && length == end - at) return false;  // a record cut short
    if (consumed > 0) want = kScanPiece;
    at += consumed;
  }
  return true;
}

// Records are put in the order asked by an external merge sort: one scan
// of the spool cuts it into runs of half the window, each sorted by the
// place of its group in the order (records of one group keeping the order
// they came in) and written to a spool of runs; the runs are then merged,
// each read through a buffer that is its share of the other half. The
// spool is read once and written once, whatever the number of groups.
bool GroupedSpool::read(const std::vector<std::uint32_t>& order,
                        const std::function<void(std::uint32_t, std::string_view)>& on_record) {
  constexpr std::uint32_t kNoPlace = UINT32_MAX;
  // Half the window for the runs as they are made, half for the buffers
  // of the merge: the page being made holds the other half's worth.
  constexpr std::size_t kRun = kWindow / 2;
  std::vector<std::uint32_t> place(bytes_.size(), kNoPlace);
  for (std::uint32_t at = 0; at < order.size(); ++at) {
    if (order[at] < place.size() && place[order[at]] == kNoPlace) place[order[at]] = at;
  }

  struct Entry {
    std::uint32_t place;
    std::uint32_t length;
    std::size_t offset;  // in the run's bytes
  };
  std::string bytes;
  std::vector<Entry> entries;
  std::vector<std::uint64_t> run_ends;  // in runs_
  bool in_memory = true;  // one run, never written
  auto sorted = [&] {
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.place < b.place; });
  };
  auto write_run = [&] {
    if (entries.empty()) return;
    if (in_memory && !runs_.is_open() && !runs_.open_beside(spool_)) return;
    in_memory = false;
    sorted();
    for (const Entry& entry : entries) {
      const std::uint32_t head[2] = {entry.place, entry.length};
      runs_.append(std::string_view(reinterpret_cast<const char*>(head), sizeof head));
      runs_.append(std::string_view(bytes).substr(entry.offset, entry.length));
    }
    run_ends.push_back(runs_.size());
    bytes.clear();
    entries.clear();
  };
  runs_.truncate(0);
  bytes.reserve(kRun);
  const bool scanned = scan([&](std::uint32_t group, std::string_view record) {
    if (group >= place.size() || place[group] == kNoPlace) return;
    if (!bytes.empty() && bytes.size() + record.size() > kRun) write_run();
    entries.push_back({place[group], static_cast<std::uint32_t>(record.size()), bytes.size()});
    bytes.append(record);
  });
  if (!scanned || runs_.failed()) return false;
  if (in_memory) {
    // Everything fitted in one run.
    sorted();
    for (const Entry& entry : entries) {
      on_record(order[entry.place], std::string_view(bytes).substr(entry.offset, entry.length));
    }
    return true;
  }
  write_run();
  std::string().swap(bytes);
  std::vector<Entry>().swap(entries);

  // The merge: the run whose next record comes first in the order, the
  // earlier run between two of one place (its records came first).
  struct Reader {
    std::uint64_t next = 0, end = 0;  // in runs_, after what `buffer` holds
    std::string buffer;
    std::size_t at = 0;
    std::uint32_t place = 0, length = 0;
  };
  const std::size_t share = std::max<std::size_t>(4096, kRun / run_ends.size());
  std::vector<Reader> readers(run_ends.size());
  std::string piece;
  // Makes the next record of `reader` whole in its buffer; false at the
  // end of its run or when the spool cannot be read.
  auto load = [&](Reader& reader) {
    auto have = [&](std::size_t wanted) {
      if (reader.buffer.size() - reader.at >= wanted) return true;
      reader.buffer.erase(0, reader.at);
      reader.at = 0;
      // Filled up to its share, or to the record when that is larger.
      const std::uint64_t left = reader.end - reader.next;
      const std::size_t more = static_cast<std::size_t>(
          std::min<std::uint64_t>(left, std::max(share, wanted) - reader.buffer.size()));
      if (reader.buffer.size() + more < wanted || !runs_.read(reader.next, more, piece)) return false;
      reader.buffer += piece;
      reader.next += more;
      return true;
    };
    if (!have(8)) return false;
    std::uint32_t head[2];
    std::memcpy(head, reader.buffer.data() + reader.at, sizeof head);
    reader.place = head[0];
    reader.length = head[1];
    return have(8 + std::size_t{head[1]});
  };
  using Key = std::pair<std::uint32_t, std::uint32_t>;  // place, run
  std::priority_queue<Key, std::vector<Key>, std::greater<Key>> next;
  for (std::uint32_t run = 0; run < readers.size(); ++run) {
    readers[run].next = run == 0 ? 0 : run_ends[run - 1];
    readers[run].end = run_ends[run];
    readers[run].buffer.reserve(share);
    if (load(readers[run])) next.push({readers[run].place, run});
  }
  while (!next.empty()) {
    Reader& reader = readers[next.top().second];
    const std::uint32_t run = next.top().second;
    next.pop();
    on_record(order[reader.place], std::string_view(reader.buffer).substr(reader.at + 8, reader.length));
    reader.at += 8 + std::size_t{reader.length};
    if (load(reader)) next.push({reader.place, run});
  }
  for (const Reader& reader : readers) {
    if (reader.next != reader.end || reader.at != reader.buffer.size()) return false;  // a run cut short
  }
  return !runs_.failed();
}

}  // namespace html
