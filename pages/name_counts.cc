/*
 * Counts repeated names by 64-bit hash: add() looks a hash up in an open-addressing table in
 * memory, then in the sorted runs on disk, and inserts it when neither holds it; otherwise it
 * raises the hash's entry in again_. Once the table holds kTableNames hashes, spill() sorts them
 * into a run appended to the spool, with a bit filter and a sample of its hashes, and empties the
 * table. in_run() tests the filter first and reads one block only when every probed bit is set.
 * clear() drops everything between suites.
 */
#include "pages/name_counts.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace html {
namespace {

constexpr std::size_t kSampleStep = 512;
constexpr std::size_t kFilterBits = 16;  // a name: about one lookup in 2,000 reads its run for nothing
constexpr int kProbes = 11;

std::uint64_t mixed(std::uint64_t value) {
  value ^= value >> 33;
  value *= 0xff51afd7ed558ccdULL;
  value ^= value >> 33;
  value *= 0xc4ceb9fe1a85ec53ULL;
  value ^= value >> 33;
  return value;
}

// `visit` for each of the filter's bits for `hash` (double hashing over
// one mixed value) until it returns false; whether none did.
template <typename Visit>
bool each_bit(std::size_t bits, std::uint64_t hash, Visit visit) {
  const std::uint64_t mix = mixed(hash);
  const std::uint64_t step = (mix >> 32) | 1;
  std::uint64_t at = mix;
  for (int round = 0; round < kProbes; ++round, at += step) {
    if (!visit(static_cast<std::size_t>(at % bits))) return false;
  }
  return true;
}

}  // namespace

int NameCounts::add(std::string_view name) {
  std::uint64_t hash = std::hash<std::string_view>{}(name);
  // Zero marks an empty slot, so a zero hash is stored as 1.
  if (hash == 0) hash = 1;
  if (!in_table(hash, false) && !in_runs(hash)) {
    // Spilling before the insert keeps the table at kTableNames hashes at most; once no spool
    // could be opened, no_spool_ stops further attempts and the table just grows.
    if (used_ >= kTableNames && !no_spool_) spill();
    in_table(hash, true);
    return 1;
  }
  // A repeated name enters again_ at 1, its first coming, so the increment makes this call return
  // 2.
  auto [count, added] = again_.try_emplace(hash, 1);
  return ++count->second;
}

bool NameCounts::in_table(std::uint64_t hash, bool insert) {
  // Growing before the table passes half full keeps a free slot, so the probe loop always ends.
  if (insert && 2 * (used_ + 1) > slots_.size()) grow();
  if (slots_.empty()) return false;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    if (slots_[at] == hash) return true;
    if (slots_[at] == 0) {
      if (insert) {
        slots_[at] = hash;
        ++used_;
      }
      return false;
    }
  }
}

void NameCounts::grow() {
  std::vector<std::uint64_t> old = std::move(slots_);
  // Sizes stay powers of two (64, 128, ...) so that `size - 1` works as a mask.
  slots_.assign(old.empty() ? 64 : 2 * old.size(), 0);
  const std::size_t mask = slots_.size() - 1;
  for (const std::uint64_t hash : old) {
    if (hash == 0) continue;
    std::size_t at = hash & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = hash;
  }
}

// The table's hashes become a sorted run on the disk; the table starts
// again, its size kept.
void NameCounts::spill() {
  if (spool_ == nullptr) {
    spool_ = std::make_unique<Spool>();
    if (directory_.empty() || !spool_->open(directory_)) {
      // Without a file the table grows instead.
      spool_.reset();
      no_spool_ = true;
      return;
    }
  }
  std::vector<std::uint64_t> hashes;
  hashes.reserve(used_);
  for (std::uint64_t& slot : slots_) {
    if (slot != 0) hashes.push_back(slot);
    slot = 0;
  }
  used_ = 0;
  std::sort(hashes.begin(), hashes.end());
  Run run;
  run.offset = spool_->size();
  run.count = static_cast<std::uint32_t>(hashes.size());
  // Sixteen bits per hash: 32768 hashes give 524288 bits, 8192 words.
  const std::size_t bits = hashes.size() * kFilterBits;
  run.filter.assign((bits + 63) / 64, 0);
  for (std::size_t at = 0; at < hashes.size(); ++at) {
    each_bit(bits, hashes[at], [&](std::size_t bit) {
      run.filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
      return true;
    });
    // Samples are the hashes at 0, 512, 1024, ...; in_run picks the block after the last sample
    // not above the hash.
    if (at % kSampleStep == 0) run.sample.push_back(hashes[at]);
  }
  spool_->append(std::string_view(reinterpret_cast<const char*>(hashes.data()), hashes.size() * sizeof hashes[0]));
  runs_.push_back(std::move(run));
}

bool NameCounts::in_runs(std::uint64_t hash) {
  for (const Run& run : runs_) {
    if (in_run(run, hash)) return true;
  }
  return false;
}

bool NameCounts::in_run(const Run& run, std::uint64_t hash) {
  const std::size_t bits = std::size_t{run.count} * kFilterBits;
  const bool maybe =
      each_bit(bits, hash, [&](std::size_t bit) { return ((run.filter[bit / 64] >> (bit % 64)) & 1u) != 0; });
  if (!maybe) return false;
  // The block of kSampleStep hashes that would hold it.
  auto after = std::upper_bound(run.sample.begin(), run.sample.end(), hash);
  // A hash below the run's smallest cannot be in it.
  if (after == run.sample.begin()) return false;
  const std::size_t block = static_cast<std::size_t>(after - run.sample.begin()) - 1;
  const std::size_t first = block * kSampleStep;
  // The last block may be short: with a count of 1000, block 1 starts at 512 and holds 488.
  const std::size_t count = std::min<std::size_t>(kSampleStep, run.count - first);
  // When the read fails, the hash counts as absent, so the name counts as new.
  if (!spool_->read(run.offset + first * sizeof hash, count * sizeof hash, block_)) return false;
  block_hashes_.resize(count);
  std::memcpy(block_hashes_.data(), block_.data(), count * sizeof hash);
  return std::binary_search(block_hashes_.begin(), block_hashes_.end(), hash);
}

void NameCounts::clear() {
  // A suite of a few tests keeps its small table; a large one's goes.
  if (slots_.size() > 4096) {
    // Swapping with an empty vector frees the memory; the next insert starts again from 64 slots.
    std::vector<std::uint64_t>().swap(slots_);
  } else {
    std::fill(slots_.begin(), slots_.end(), 0);
  }
  used_ = 0;
  again_.clear();
  runs_.clear();
  // The spool stays open for later runs; with runs_ empty, offsets start again at 0.
  if (spool_ != nullptr) spool_->truncate(0);
}

}  // namespace html
