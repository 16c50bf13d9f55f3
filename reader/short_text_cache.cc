#include "reader/short_text_cache.h"

const char* ShortTextCache::look_further(Slot& slot, std::uint64_t hash, std::uint64_t first,
                                         std::uint64_t last, std::string_view text,
                                         RodArena& arena) {
  // Other bits of the hash than the small table's.
  Slot& further = further_slots_[(hash >> 10) % kFurtherSlots];
  const char* kept = found(further, first, last, text);
  if (kept == nullptr) {
    kept = arena.copy_text(text);
    further = {first, last, rod_unit_of(kept), static_cast<std::uint32_t>(text.size())};
  }
  slot = further;
  return kept;
}
