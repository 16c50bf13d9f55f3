#include "model/rod_arena.h"

#include <sys/mman.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

#include "text/quiet_thread.h"

namespace {

constexpr std::uint64_t kMaxRegionSize = 2 * 1024 * 1024;
constexpr std::uint64_t kHugePage = 2 * 1024 * 1024;
constexpr std::uint64_t kPage = 4096;
// The smallest reservation worth having where the address space is limited.
constexpr std::uint64_t kSmallestSpace = 64 * 1024 * 1024;

std::uint64_t round_up(std::uint64_t value, std::uint64_t step) {
  return (value + step - 1) / step * step;
}

// Huge pages make a tree cheaper to walk and to release, but on a virtual
// machine a fresh one may cost the host a whole huge page of its own: then
// faulting in 2 MiB took 4-5 ms of processor time instead of 0.2, where
// small pages take about 0.5 ms whatever the host has. The helper below
// times each huge region it touches; from the first that costs more than
// small pages would by far, the rest of the run takes small pages.
std::atomic<bool> huge_pages_cheap{true};
constexpr std::int64_t kCheapHugeRegionNs = 2'000'000;

std::int64_t thread_cpu_ns() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The reserved range and the parts of it that arenas hold. Regions are
// reserved address space without memory until an arena takes them, and go
// back to that state when it lets them go, so that a released tree returns
// its memory to the system at once.
class Space {
 public:
  Space() {
    for (std::uint64_t size = kRodSpaceBytes; size >= kSmallestSpace; size /= 2) {
      // One huge page more, so that the range can start on one.
      void* mapped = mmap(nullptr, size + kHugePage, PROT_NONE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (mapped == MAP_FAILED) continue;
      auto start = reinterpret_cast<std::uintptr_t>(mapped);
      auto aligned = round_up(start, kHugePage);
      rod_space_base = reinterpret_cast<std::byte*>(aligned);
      rod_space_size = size;
      break;
    }
  }

  // Offset of a fresh region of `size` bytes, readable and writable.
  std::uint64_t take(std::uint64_t size) {
    std::uint64_t offset = 0;
    {
      std::lock_guard lock(mutex_);
      auto fits = std::find_if(free_.begin(), free_.end(),
                               [&](const Free& part) { return part.size >= size; });
      if (fits != free_.end()) {
        offset = fits->offset;
        fits->offset += size;
        fits->size -= size;
        if (fits->size == 0) free_.erase(fits);
      } else {
        std::uint64_t start = size >= kHugePage ? round_up(top_, kHugePage) : top_;
        if (start > rod_space_size || size > rod_space_size - start) throw std::bad_alloc();
        if (start > top_) insert_free(top_, start - top_);
        offset = start;
        top_ = start + size;
      }
    }
    std::byte* address = rod_space_base + offset;
    if (mprotect(address, size, PROT_READ | PROT_WRITE) != 0) {
      give_back(offset, size);
      throw std::bad_alloc();
    }
    if (size >= kHugePage && huge_pages_cheap.load(std::memory_order_relaxed))
      madvise(address, size, MADV_HUGEPAGE);
#ifdef ROD_ARENA_SANITIZE
    ASAN_POISON_MEMORY_REGION(address, size);
#endif
    return offset;
  }

  void give_back(std::uint64_t offset, std::uint64_t size) {
    std::byte* address = rod_space_base + offset;
#ifdef ROD_ARENA_SANITIZE
    ASAN_UNPOISON_MEMORY_REGION(address, size);
#endif
    // Mapping afresh over the region drops its pages and its commitment.
    mmap(address, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1,
         0);
    std::lock_guard lock(mutex_);
    insert_free(offset, size);
    if (!free_.empty() && free_.back().offset + free_.back().size == top_) {
      top_ = free_.back().offset;
      free_.pop_back();
    }
  }

 private:
  struct Free {
    std::uint64_t offset;
    std::uint64_t size;
  };

  // Keeps the free parts ordered and merged with their neighbours.
  void insert_free(std::uint64_t offset, std::uint64_t size) {
    auto after = std::lower_bound(free_.begin(), free_.end(), offset,
                                  [](const Free& part, std::uint64_t at) { return part.offset < at; });
    auto at = free_.insert(after, Free{offset, size});
    if (std::next(at) != free_.end() && at->offset + at->size == std::next(at)->offset) {
      at->size += std::next(at)->size;
      free_.erase(std::next(at));
    }
    if (at != free_.begin() && std::prev(at)->offset + std::prev(at)->size == at->offset) {
      std::prev(at)->size += at->size;
      free_.erase(at);
    }
  }

  std::mutex mutex_;
  // Unit 0 stands for none, so the first page is never handed out.
  std::uint64_t top_ = kPage;
  std::vector<Free> free_;
};

Space& space() {
  static Space the_space;
  return the_space;
}

std::uint64_t max_arena_bytes = kRodSpaceBytes;

// The kernel zero-fills every fresh page at its first touch, much of the time of
// reading a big file. Where a second processor is free, a helper thread
// touches a new region first, while the reader fills the one before it.
// The pages are zero either way, so the helper changes no content; it may
// touch a region that has been given back meanwhile, which fails harmlessly.
class Prefaulter {
 public:
  static Prefaulter* instance() {
#if defined(ROD_ARENA_SANITIZE) || !defined(MADV_POPULATE_WRITE)
    return nullptr;
#else
    // Ended at exit, so that the thread leaves nothing behind.
    static Prefaulter helper;
    return helper.thread_.joinable() ? &helper : nullptr;
#endif
  }

  // Only the newest region matters; one still waiting is dropped.
  void ask(std::byte* address, std::uint64_t size) {
    {
      std::lock_guard lock(mutex_);
      address_ = address;
      size_ = size;
    }
    wake_.notify_one();
  }

 private:
  // No helper on one processor, nor where no thread can be started (a
  // limited address space): the reader then touches its pages itself.
  Prefaulter() {
    if (!second_processor()) return;
    thread_ = start_quiet_thread([this] { run(); });
  }
  ~Prefaulter() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  void run() {
    while (true) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return address_ != nullptr || stop_; });
      if (stop_) return;
      std::byte* address = address_;
      std::uint64_t size = size_;
      address_ = nullptr;
      lock.unlock();
#ifdef MADV_POPULATE_WRITE
      const bool huge = size >= kHugePage && huge_pages_cheap.load(std::memory_order_relaxed);
      const std::int64_t start = huge ? thread_cpu_ns() : 0;
      madvise(address, size, MADV_POPULATE_WRITE);
      if (huge && thread_cpu_ns() - start > kCheapHugeRegionNs)
        huge_pages_cheap.store(false, std::memory_order_relaxed);
#endif
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::byte* address_ = nullptr;
  std::uint64_t size_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

// Small regions cost little to fault in; a thread is only worth it for big ones.
constexpr std::uint64_t kPrefaultFrom = 2 * 1024 * 1024;

}  // namespace

RodArena::RodArena() { space(); }

RodArena::~RodArena() {
  for (const Region& region : regions_) space().give_back(region.offset, region.size);
}

void RodArena::set_max_bytes(std::uint64_t bytes) { max_arena_bytes = bytes; }
std::uint64_t RodArena::max_bytes() { return max_arena_bytes; }

RodArena::Region RodArena::take_region(std::uint64_t size) {
  size = round_up(size, kPage);
  if (size > max_arena_bytes || held_ > max_arena_bytes - size) throw std::bad_alloc();
  regions_.reserve(regions_.size() + 1);  // so that no region is lost below
  Region region{space().take(size), size};
  regions_.push_back(region);
  held_ += size;
  return region;
}

void* RodArena::allocate_slow(std::size_t size) {
  std::uint64_t needed = round_up(size + kRedZone, kRodUnit);
  // Large requests get a region of their own so that the current one keeps
  // serving small ones.
  if (needed > next_region_size_ / 4) {
    Region region = take_region(needed);
    std::byte* result = rod_space_base + region.offset;
#ifdef ROD_ARENA_SANITIZE
    ASAN_UNPOISON_MEMORY_REGION(result, size);
#endif
    return result;
  }
  // The helper touches the region after the one in use, so that it works
  // ahead of the reader instead of beside it; the spare is at most one
  // region held early.
  Region region =
      spare_.size != 0 ? std::exchange(spare_, Region{}) : take_region(next_region_size_);
  cursor_ = rod_space_base + region.offset;
  left_ = region.size;
  if (next_region_size_ < kMaxRegionSize) next_region_size_ *= 2;
  if (next_region_size_ >= kPrefaultFrom) {
    if (Prefaulter* helper = Prefaulter::instance()) {
      spare_ = take_region(next_region_size_);
      helper->ask(rod_space_base + spare_.offset, spare_.size);
    }
  }
  return allocate(size);
}

const char* RodArena::copy_text(std::string_view text) {
  auto* copy = static_cast<char*>(allocate(text.size() + 1));
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

const char* rod_space_text(const char* text) {
  // Texts from outside every tree (fixed texts of the program) are stored
  // once each for the life of the process.
  static std::mutex mutex;
  static auto* arena = new RodArena;
  static auto* copies = new std::unordered_map<std::string, const char*>;
  std::lock_guard lock(mutex);
  auto [at, added] = copies->try_emplace(text, nullptr);
  if (added) at->second = arena->copy_text(text);
  return at->second;
}
