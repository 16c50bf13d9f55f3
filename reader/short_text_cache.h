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
// A value is copied for nearly every line, and most are found in a small
// table that stays in the first-level cache, so that look-up is inline. A
// value it misses is looked for in a larger table before it is copied: runs
// whose values are written per test (numbers, indexes, table rows) hold a
// few thousand distinct short values at a time, and sharing them saves
// about a tenth of the tree.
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
    hash ^= hash >> 29;
    Slot& slot = slots_[hash % kSlots];
    if (const char* kept = found(slot, first, last, text)) return kept;
    return look_further(slot, hash, first, last, text, arena);
  }

 private:
  static constexpr std::size_t kLongest = 32;
  static constexpr std::size_t kSlots = 1024;
  static constexpr std::size_t kFurtherSlots = 8192;
  struct Slot {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint32_t text = 0;  // unit number of the copy; 0 while empty
    std::uint32_t size = 0;
  };
  Slot slots_[kSlots] = {};
  std::unique_ptr<Slot[]> further_slots_ = std::make_unique<Slot[]>(kFurtherSlots);

  static const char* found(const Slot& slot, std::uint64_t first, std::uint64_t last,
                           std::string_view text) {
    const std::size_t size = text.size();
    if (slot.text == 0 || slot.size != size || slot.first != first || slot.last != last)
      return nullptr;
    auto* kept = reinterpret_cast<const char*>(rod_address_of(slot.text));
    return size <= 16 || std::memcmp(kept + 8, text.data() + 8, size - 16) == 0 ? kept
                                                                                : nullptr;
  }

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
  // Looks in the larger table, else copies the text into the arena; either
  // way the small table's slot then holds it.
  const char* look_further(Slot& slot, std::uint64_t hash, std::uint64_t first,
                           std::uint64_t last, std::string_view text, RodArena& arena);
};
