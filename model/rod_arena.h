#pragma once
// Bump allocator that owns every node and text of one tree. Nodes are plain
// structures with trivial destructors, so dropping the arena frees the whole
// tree at once, including nodes that list-head replacement made unreachable.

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
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

class RodArena {
 public:
  RodArena() = default;
  RodArena(const RodArena&) = delete;
  RodArena& operator=(const RodArena&) = delete;

  // `align` is a power of two, as every alignof is.
  void* allocate(std::size_t size, std::size_t align) {
    auto address = reinterpret_cast<std::uintptr_t>(cursor_);
    std::size_t skip = (align - (address & (align - 1))) & (align - 1);
    if (cursor_ != nullptr && skip + size + kRedZone <= left_) {
      std::byte* result = cursor_ + skip;
      cursor_ += skip + size + kRedZone;
      left_ -= skip + size + kRedZone;
#ifdef ROD_ARENA_SANITIZE
      ASAN_UNPOISON_MEMORY_REGION(result, size);
#endif
      return result;
    }
    return allocate_slow(size, align);
  }

  // Zero-initialised object of a trivially destructible type.
  template <class T>
  T* make() {
    static_assert(std::is_trivially_destructible_v<T>);
    return new (allocate(sizeof(T), alignof(T))) T{};
  }

  // NUL-terminated copy of the bytes.
  const char* copy_text(std::string_view text);

 private:
  // Under AddressSanitizer, blocks start out poisoned and every object is
  // followed by unusable bytes, so that reading past the end of a text or
  // node is reported instead of landing in its neighbour.
#ifdef ROD_ARENA_SANITIZE
  static constexpr std::size_t kRedZone = 16;
#else
  static constexpr std::size_t kRedZone = 0;
#endif
  void* allocate_slow(std::size_t size, std::size_t align);

  // Memory of one block: from the heap while blocks are small; large ones
  // are mapped directly and asked for huge pages, which spares a big tree
  // most of its page faults.
  struct Block {
    std::byte* data = nullptr;
    std::size_t size = 0;
    bool mapped = false;
    static Block make(std::size_t size);
    Block() = default;
    Block(Block&& other) noexcept { *this = std::move(other); }
    Block& operator=(Block&& other) noexcept;
    ~Block();
  };

  std::vector<Block> blocks_;
  std::byte* cursor_ = nullptr;
  std::size_t left_ = 0;
  std::size_t next_block_size_ = 16 * 1024;
};
