#include "web/spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

bool GroupedSpool::read(const std::vector<std::uint32_t>& order,
                        const std::function<void(std::uint32_t, std::string_view)>& on_record) {
  std::size_t next = 0;
  std::vector<std::uint32_t> slot(bytes_.size(), UINT32_MAX);
  std::vector<std::string> window;
  while (next < order.size()) {
    std::uint32_t first = order[next];
    if (group_bytes(first) + 8ull * group_records(first) > kWindow) {
      // A group larger than the window streams straight through.
      if (!scan([&](std::uint32_t group, std::string_view record) {
            if (group == first) on_record(group, record);
          })) {
        return false;
      }
      ++next;
      continue;
    }
    std::size_t end = next;
    std::uint64_t total = 0;
    while (end < order.size()) {
      std::uint32_t group = order[end];
      std::uint64_t size = group_bytes(group) + 8ull * group_records(group);
      if (size > kWindow || total + size > kWindow) break;
      total += size;
      ++end;
    }
    window.assign(end - next, std::string());
    for (std::size_t at = next; at < end; ++at) {
      if (order[at] < slot.size()) {
        slot[order[at]] = static_cast<std::uint32_t>(at - next);
        window[at - next].reserve(static_cast<std::size_t>(group_bytes(order[at]) + 8ull * group_records(order[at])));
      }
    }
    if (total > 0 && !scan([&](std::uint32_t group, std::string_view record) {
          if (group >= slot.size() || slot[group] == UINT32_MAX) return;
          std::string& into = window[slot[group]];
          std::uint32_t length = static_cast<std::uint32_t>(record.size());
          into.append(reinterpret_cast<const char*>(&length), sizeof length);
          into.append(record);
        })) {
      return false;
    }
    for (std::size_t at = next; at < end; ++at) {
      std::string_view rest = window[at - next];
      while (rest.size() >= 4) {
        std::uint32_t length;
        std::memcpy(&length, rest.data(), sizeof length);
        on_record(order[at], rest.substr(4, length));
        rest.remove_prefix(4 + length);
      }
      if (order[at] < slot.size()) slot[order[at]] = UINT32_MAX;
      std::string().swap(window[at - next]);
    }
    next = end;
  }
  return true;
}

}  // namespace html
