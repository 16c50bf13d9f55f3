#pragma once
// How often each name came, where names must be made unique: the suites of
// a report, the test cases of a suite. A report may hold millions of
// services, so a name is kept as a 64-bit hash: the latest ones in a flat
// table, the older ones in sorted runs that wait in an unlinked file, each
// with a filter in memory (two bytes a name) that spares reading the run
// for almost every new name, and a sample of its hashes that leads to the
// one block a lookup reads. Only the names that come again get a count of
// their own. Two names of one hash (about one report in a billion of
// 200,000 services) count as one: the later one gets a number that it did
// not need, and every name stays unique all the same.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "web/spool.h"

namespace html {

class NameCounts {
 public:
  // Hashes past this many go to a run on the disk.
  static constexpr std::size_t kTableNames = 32768;

  // Where the runs go; without one, every hash stays in memory.
  void spill_into(std::string directory) { directory_ = std::move(directory); }
  // How many times `name` has come, this time included.
  int add(std::string_view name);
  void clear();
  // A run that could not be written or read back: counts may be wrong.
  bool failed() const { return spool_ != nullptr && spool_->failed(); }
  std::size_t runs() const { return runs_.size(); }

 private:
  struct Run {
    std::uint64_t offset = 0;  // in the spool
    std::uint32_t count = 0;
    std::vector<std::uint64_t> filter;  // bits
    std::vector<std::uint64_t> sample;  // every kSampleStep-th hash
  };
  bool in_table(std::uint64_t hash, bool insert);
  bool in_runs(std::uint64_t hash);
  bool in_run(const Run& run, std::uint64_t hash);
  void grow();
  void spill();

  std::string directory_;
  std::vector<std::uint64_t> slots_;  // 0: empty
  std::size_t used_ = 0;
  std::unordered_map<std::uint64_t, int> again_;  // hashes seen more than once
  std::vector<Run> runs_;
  std::unique_ptr<Spool> spool_;  // opened at the first run
  bool no_spool_ = false;
  std::string block_;  // a block of a run, as read
  std::vector<std::uint64_t> block_hashes_;
};

}  // namespace html
