#include "model/rod_arena.h"

#include <sys/mman.h>

#include <cstring>
#include <utility>

namespace {
constexpr std::size_t kMaxBlockSize = 32 * 1024 * 1024;
constexpr std::size_t kMappedBlockSize = 2 * 1024 * 1024;
}  // namespace

RodArena::Block RodArena::Block::make(std::size_t size) {
  Block block;
  block.size = size;
  if (size >= kMappedBlockSize) {
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped != MAP_FAILED) {
      madvise(mapped, size, MADV_HUGEPAGE);
      block.data = static_cast<std::byte*>(mapped);
      block.mapped = true;
    }
  }
  if (block.data == nullptr) block.data = new std::byte[size];
#ifdef ROD_ARENA_SANITIZE
  ASAN_POISON_MEMORY_REGION(block.data, size);
#endif
  return block;
}

RodArena::Block& RodArena::Block::operator=(Block&& other) noexcept {
  std::swap(data, other.data);
  std::swap(size, other.size);
  std::swap(mapped, other.mapped);
  return *this;
}

RodArena::Block::~Block() {
  if (data == nullptr) return;
#ifdef ROD_ARENA_SANITIZE
  ASAN_UNPOISON_MEMORY_REGION(data, size);
#endif
  if (mapped)
    munmap(data, size);
  else
    delete[] data;
}

void* RodArena::allocate_slow(std::size_t size, std::size_t align) {
  // Large requests get a block of their own so that the current block
  // keeps serving small ones.
  if (size + align > next_block_size_ / 4) {
    blocks_.push_back(Block::make(size + align + kRedZone));
    std::byte* start = blocks_.back().data;
    auto address = reinterpret_cast<std::uintptr_t>(start);
    std::byte* result = start + ((align - (address & (align - 1))) & (align - 1));
#ifdef ROD_ARENA_SANITIZE
    ASAN_UNPOISON_MEMORY_REGION(result, size);
#endif
    return result;
  }
  blocks_.push_back(Block::make(next_block_size_));
  cursor_ = blocks_.back().data;
  left_ = next_block_size_;
  if (next_block_size_ < kMaxBlockSize) next_block_size_ *= 2;
  return allocate(size, align);
}

const char* RodArena::copy_text(std::string_view text) {
  auto* copy = static_cast<char*>(allocate(text.size() + 1, 1));
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}
