#include "reader/short_text_cache.h"

const char* ShortTextCache::keep(Slot& slot, std::uint64_t first, std::uint64_t last,
                                 std::string_view text, RodArena& arena) {
  const char* copy = arena.copy_text(text);
  slot = {first, last, rod_unit_of(copy), static_cast<std::uint32_t>(text.size())};
  return copy;
}
