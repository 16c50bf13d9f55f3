#pragma once
// Bump allocator that owns every node and text of one tree. Nodes are plain
// structures with trivial destructors, so dropping the arena frees the whole
// tree at once, including nodes that list-head replacement made unreachable.
//
// All arenas carve their memory out of one address range that the process
// reserves once (the tree space). A node therefore names another node or a
// text by a 32-bit number of 8-byte units from the start of that range: half
// a pointer, and 2^32 units reach 32 GiB. Nothing is handed out beyond the
// range, so a number never wraps: an arena that cannot grow throws
// std::bad_alloc, as the heap does.

#include <cassert>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define ROD_ARENA_SANITIZE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROD_ARENA_SANITIZE 1
#endif
#endif
#ifdef ROD_ARENA_SANITIZE
#include <sanitizer/asan_interface.h>
#endif
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

// Unit of the tree space: every object starts on a multiple of it.
inline constexpr std::size_t kRodUnit = 8;
// Bytes that 32-bit unit numbers can address.
inline constexpr std::uint64_t kRodSpaceBytes = std::uint64_t{1} << 35;

// Start of the tree space, set when the first arena is made; unit numbers
// count from here. Unit 0 is never handed out and stands for none.
inline std::byte* rod_space_base = nullptr;
// Bytes of the tree space that the process could reserve: kRodSpaceBytes,
// or less where the address space is limited.
inline std::uint64_t rod_space_size = 0;

inline std::uint32_t rod_unit_of(const void* address) {
  return address == nullptr
             ? 0
             : static_cast<std::uint32_t>(
                   (static_cast<const std::byte*>(address) - rod_space_base) / kRodUnit);
}

inline std::byte* rod_address_of(std::uint32_t unit) {
  return unit == 0 ? nullptr : rod_space_base + std::uint64_t{unit} * kRodUnit;
}

// True for an address inside the tree space that starts a unit.
inline bool rod_in_space(const void* address) {
  auto* byte = static_cast<const std::byte*>(address);
  return byte >= rod_space_base && byte < rod_space_base + rod_space_size &&
         (byte - rod_space_base) % kRodUnit == 0;
}

// A copy in the tree space of a text from elsewhere, made once per distinct
// text and kept for the life of the process.
const char* rod_space_text(const char* text);

class RodArena {
 public:
  RodArena();
  ~RodArena();
  RodArena(const RodArena&) = delete;
  RodArena& operator=(const RodArena&) = delete;

  // `size` bytes starting on a unit; `align` may not exceed the unit.
  void* allocate(std::size_t size, [[maybe_unused]] std::size_t align = kRodUnit) {
    assert(align <= kRodUnit);
    std::size_t taken = (size + kRedZone + kRodUnit - 1) & ~(kRodUnit - 1);
    if (taken <= left_) {
      std::byte* result = cursor_;
      cursor_ += taken;
      left_ -= taken;
#ifdef ROD_ARENA_SANITIZE
      ASAN_UNPOISON_MEMORY_REGION(result, size);
#endif
      return result;
    }
    return allocate_slow(size);
  }

  // Zero-initialised object of a trivially destructible type.
  template <class T>
  T* make() {
    static_assert(std::is_trivially_destructible_v<T>);
    static_assert(alignof(T) <= kRodUnit);
    return new (allocate(sizeof(T))) T{};
  }

  // NUL-terminated copy of the bytes.
  const char* copy_text(std::string_view text);

  // Bytes of the tree space that one arena may hold at most; the whole space
  // unless lowered, which tests do to reach the limit with small inputs.
  static void set_max_bytes(std::uint64_t bytes);
  static std::uint64_t max_bytes();

 private:
  // Under AddressSanitizer, regions start out poisoned and every object is
  // followed by unusable bytes, so that reading past the end of a text or
  // node is reported instead of landing in its neighbour.
#ifdef ROD_ARENA_SANITIZE
  static constexpr std::size_t kRedZone = 16;
#else
  static constexpr std::size_t kRedZone = 0;
#endif
  void* allocate_slow(std::size_t size);

  struct Region {
    std::uint64_t offset;
    std::uint64_t size;
  };
  Region take_region(std::uint64_t size);

  std::vector<Region> regions_;
  Region spare_{0, 0};  // taken and being touched ahead, not yet in use
  std::uint64_t held_ = 0;
  std::byte* cursor_ = nullptr;
  std::size_t left_ = 0;
  std::uint64_t next_region_size_ = 64 * 1024;
};
