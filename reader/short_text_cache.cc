#include "reader/short_text_cache.h"

const char* ShortTextCache::look_further(Slot& slot, std::uint64_t hash, std::uint64_t first,
                                         std::uint64_t last, std::string_view text,
                                         RodArena& arena) {
  // Other bits of the hash than the small table's.
  Slot& further = further_slots_[(hash >> 10) % kFurtherSlots];
  const char* kept = found(further, first, last, text);
  // Both slots are written from the values in hand: copying the small slot
  // from the large one just written would read its bytes back before the
  // writes land, a stall on every miss.
  const Slot filled{first, last, 0, static_cast<std::uint32_t>(text.size())};
  slot = filled;
  if (kept == nullptr) {
    kept = arena.copy_text(text);
    further = filled;
    further.text = rod_unit_of(kept);
  }
  slot.text = rod_unit_of(kept);
  return kept;
}
