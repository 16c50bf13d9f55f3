#pragma once
// Parts of a page that are known in one order and shown in another (failing
// services before passed ones, the holders of each requirement together)
// wait in unlinked temporary files: nothing is left behind whatever
// happens, and memory does not grow with the report.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace html {

class Spool {
 public:
  Spool() = default;
  ~Spool();
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // An unlinked file in `directory` (the output directory, so that the
  // bytes stay on the disk that will hold the pages). False after a message.
  bool open(const std::string& directory);
  // In the directory of `other`, an open spool.
  bool open_beside(const Spool& other) { return open(other.directory_); }
  bool is_open() const { return fd_ >= 0; }
  void append(std::string_view bytes);
  // Everything appended so far, written or buffered.
  std::uint64_t size() const { return written_ + buffer_.size(); }
  // Back to `size` bytes: what a report that turned out unreadable added.
  void truncate(std::uint64_t size);
  // Calls `sink` with the bytes [from, to) in pieces of at most 1 MiB.
  bool copy(std::uint64_t from, std::uint64_t to, const std::function<void(std::string_view)>& sink);
  // The bytes [from, from + length) into `out`.
  bool read(std::uint64_t from, std::size_t length, std::string& out);
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

 private:
  bool flush();
  int fd_ = -1;
  int error_ = 0;
  std::uint64_t written_ = 0;
  std::string buffer_;
  std::string directory_;
};

// Records tagged with a group number, appended in any order and read back
// group by group in the order asked, each group's records in the order they
// came. Memory stays bounded (about kWindow bytes), and the spool is read
// once whatever the number and the size of the groups: sorted runs of
// kWindow bytes wait in a second spool and are merged.
class GroupedSpool {
 public:
  static constexpr std::size_t kWindow = 4u << 20;

  bool open(const std::string& directory) { return spool_.open(directory); }
  void append(std::uint32_t group, std::string_view record);
  std::uint64_t group_bytes(std::uint32_t group) const { return group < bytes_.size() ? bytes_[group] : 0; }
  std::uint32_t group_records(std::uint32_t group) const { return group < records_.size() ? records_[group] : 0; }
  // `on_record(group, record)` for every record of the groups of `order`,
  // group after group.
  bool read(const std::vector<std::uint32_t>& order,
            const std::function<void(std::uint32_t, std::string_view)>& on_record);
  bool failed() const { return spool_.failed(); }

 private:
  bool scan(const std::function<void(std::uint32_t, std::string_view)>& on_record);
  Spool spool_;
  Spool runs_;  // opened when the records are more than one run
  std::vector<std::uint64_t> bytes_;
  std::vector<std::uint32_t> records_;
  std::string header_;
};

}  // namespace html
