#include "model/rod_arena.h"

#include <cstring>

namespace {
constexpr std::size_t kMaxBlockSize = 4 * 1024 * 1024;
}

void* RodArena::allocate_slow(std::size_t size, std::size_t align) {
  // Large requests get a block of their own so that the current block
  // keeps serving small ones.
  if (size + align > next_block_size_ / 4) {
    auto block = std::make_unique_for_overwrite<std::byte[]>(size + align);
    std::byte* start = block.get();
    reserved_ += size + align;
    blocks_.push_back(std::move(block));
    auto address = reinterpret_cast<std::uintptr_t>(start);
    return start + ((align - (address & (align - 1))) & (align - 1));
  }
  blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(next_block_size_));
  cursor_ = blocks_.back().get();
  left_ = next_block_size_;
  reserved_ += next_block_size_;
  if (next_block_size_ < kMaxBlockSize) next_block_size_ *= 2;
  return allocate(size, align);
}

const char* RodArena::copy_text(std::string_view text) {
  auto* copy = static_cast<char*>(allocate(text.size() + 1, 1));
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}
