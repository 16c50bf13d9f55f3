#include "model/rod_arena.h"

#include <gtest/gtest.h>

#include <cstring>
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
  auto* number = static_cast<double*>(arena.allocate(sizeof(double), alignof(double)));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(number) % alignof(double), 0u);
}

#ifdef ROD_ARENA_SANITIZE
TEST(ArenaDeathTest, ReadingPastATextIsReported) {
  RodArena arena;
  const char* text = arena.copy_text("abc");
  arena.copy_text("neighbour");
  EXPECT_DEATH({ volatile char c = text[4]; (void)c; }, "use-after-poison");
}
#endif

}  // namespace
