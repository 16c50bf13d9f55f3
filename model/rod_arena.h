#pragma once
// Bump allocator that owns every node and text of one tree. Nodes are plain
// structures with trivial destructors, so dropping the arena frees the whole
// tree at once, including nodes that list-head replacement made unreachable.

#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

class RodArena {
 public:
  RodArena() = default;
  RodArena(const RodArena&) = delete;
  RodArena& operator=(const RodArena&) = delete;

  void* allocate(std::size_t size, std::size_t align);

  // Zero-initialised object of a trivially destructible type.
  template <class T>
  T* make() {
    static_assert(std::is_trivially_destructible_v<T>);
    return new (allocate(sizeof(T), alignof(T))) T{};
  }

  // NUL-terminated copy of the bytes.
  const char* copy_text(std::string_view text);

  std::size_t bytes_reserved() const { return reserved_; }

 private:
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* cursor_ = nullptr;
  std::size_t left_ = 0;
  std::size_t next_block_size_ = 16 * 1024;
  std::size_t reserved_ = 0;
};
