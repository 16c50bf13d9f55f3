#pragma once
// Sharing of short record values within one tree.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "model/rod_arena.h"

// Record values repeat a lot (verdicts, flags, small numbers, variable
// names). Texts are never changed once read, so a short value equal to a
// recent one shares its copy instead of taking memory again.
//
// A value is copied for nearly every line, and nine in ten are found here,
// so the look-up is inline and only a miss calls out.
class ShortTextCache {
 public:
  const char* copy(std::string_view text, RodArena& arena) {
    const std::size_t size = text.size();
    if (size > kLongest) return arena.copy_text(text);
    // Two words that overlap to cover the text (its first and last bytes):
    // with the size they tell texts of up to 16 bytes apart.
    const char* bytes = text.data();
    std::uint64_t first = 0, last = 0;
    if (size >= 8) {
      first = load64(bytes);
      last = load64(bytes + size - 8);
    } else if (size >= 4) {
      first = load32(bytes);
      last = load32(bytes + size - 4);
    } else if (size > 0) {
      first = static_cast<unsigned char>(bytes[0]) |
              static_cast<unsigned char>(bytes[size / 2]) << 8 |
              static_cast<unsigned char>(bytes[size - 1]) << 16;
    }
    std::uint64_t hash =
        (first * 0x9e3779b97f4a7c15ULL) ^ (last * 0xc2b2ae3d27d4eb4fULL) ^ size;
    Slot& slot = slots_[(hash ^ (hash >> 29)) % kSlots];
    if (slot.text != 0 && slot.size == size && slot.first == first && slot.last == last) {
      auto* kept = reinterpret_cast<const char*>(rod_address_of(slot.text));
      if (size <= 16 || std::memcmp(kept + 8, bytes + 8, size - 16) == 0) return kept;
    }
    return keep(slot, first, last, text, arena);
  }

 private:
  static constexpr std::size_t kLongest = 32;
  // Runs whose values are written per test (numbers, indexes, table rows)
  // hold a few thousand distinct short values at a time: a table that keeps
  // them saves about a tenth of the tree, and still sits in the second-level
  // cache.
  static constexpr std::size_t kSlots = 8192;
  struct Slot {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint32_t text = 0;  // unit number of the copy; 0 while empty
    std::uint32_t size = 0;
  };
  std::unique_ptr<Slot[]> slots_ = std::make_unique<Slot[]>(kSlots);

  static std::uint64_t load64(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }
  static std::uint32_t load32(const char* bytes) {
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }
  // Copies a text that was not found into the arena and remembers it.
  static const char* keep(Slot& slot, std::uint64_t first, std::uint64_t last,
                          std::string_view text, RodArena& arena);
};
