/*
 * Exercises the arena and the unit numbering: copied texts keep their bytes at any size,
 * allocations start on the unit, and unit numbers map back to the same address, with 0 for none. A
 * lowered limit makes an arena throw std::bad_alloc, and the test that lowers it restores it
 * before its expectations, so later tests see the whole space. Under AddressSanitizer, a read just
 * past a text must be reported.
 */
#include "model/rod_arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

namespace {

TEST(ArenaTest, TextsAndLargeBlocksKeepTheirBytes) {
  RodArena arena;
  const std::string big(5 << 20, 'b');  // a block of its own, mapped
  const char* small = arena.copy_text("small");
  const char* large = arena.copy_text(big);
  const char* empty = arena.copy_text("");
  EXPECT_STREQ(small, "small");
  EXPECT_EQ(std::strlen(large), big.size());
  EXPECT_STREQ(empty, "");
  // Every allocation starts on an 8-byte unit, and the requested alignment may not exceed it, so
  // the double's alignment holds.
  auto* number = static_cast<double*>(arena.allocate(sizeof(double), alignof(double)));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(number) % alignof(double), 0u);
}

// References are unit numbers of 32 bits: the whole range they can name is
// at least 16 GiB and no unit number stands for two places.
static_assert(kRodSpaceBytes >= (std::uint64_t{16} << 30));
// 2^35 bytes over 8-byte units give 2^32 numbers, 0 to 2^32-1, so the last is exactly UINT32_MAX
// and none is left over.
static_assert(kRodSpaceBytes / kRodUnit - 1 == UINT32_MAX);

TEST(ArenaTest, UnitNumbersNameEveryPlaceOnce) {
  RodArena arena;
  const char* first = arena.copy_text("first");
  EXPECT_EQ(rod_address_of(rod_unit_of(first)), reinterpret_cast<const std::byte*>(first));
  EXPECT_EQ(rod_unit_of(nullptr), 0u);
  EXPECT_EQ(rod_address_of(0), nullptr);
  // The highest number reaches base + (2^32-1)*8 = base + 2^35 - 8; rod_address_of multiplies in
  // 64 bits, so this does not wrap.
  EXPECT_EQ(rod_address_of(UINT32_MAX) - rod_space_base,
            static_cast<std::ptrdiff_t>(kRodSpaceBytes - kRodUnit));
}

TEST(ArenaTest, AnArenaStopsAtItsLimit) {
  const std::uint64_t saved = RodArena::max_bytes();
  RodArena::set_max_bytes(1 << 20);
  std::uint64_t taken = 0;
  bool stopped = false;
  {
    RodArena arena;
    try {
      // Asks for up to 4 MiB in pieces of at least 1000 bytes against a 1 MiB limit. The
      // expectations then place the throw no later than 1 MiB counted and past half of it.
      while (taken < (std::uint64_t{4} << 20)) {
        arena.allocate(1000);
        taken += 1000;
      }
    } catch (const std::bad_alloc&) {
      stopped = true;
    }
  }
  RodArena::set_max_bytes(saved);
  EXPECT_TRUE(stopped);
  EXPECT_LE(taken, std::uint64_t{1} << 20);
  EXPECT_GT(taken, std::uint64_t{1} << 19);
}

#ifdef ROD_ARENA_SANITIZE
// "abc" fills 4 bytes with its NUL, so text[4] is the first byte after it. The neighbour follows,
// so the read must land in the poisoned gap; volatile keeps the read from being dropped.
TEST(ArenaDeathTest, ReadingPastATextIsReported) {
  RodArena arena;
  const char* text = arena.copy_text("abc");
  arena.copy_text("neighbour");
  EXPECT_DEATH({ volatile char c = text[4]; (void)c; }, "use-after-poison");
}
#endif

}  // namespace
