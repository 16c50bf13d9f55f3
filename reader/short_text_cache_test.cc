#include "reader/short_text_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/rod_release.h"

namespace {

TEST(ShortTextCacheTest, EqualShortValuesShareOneCopyAndAllStayRight) {
  RodTree tree(rod_new_report());
  RodArena& arena = static_cast<RodReport*>(tree.get())->arena;
  ShortTextCache cache;
  const char* first = cache.copy("CORRECT", arena);
  EXPECT_EQ(cache.copy("CORRECT", arena), first);
  EXPECT_STREQ(cache.copy("CORRECTED", arena), "CORRECTED");
  const std::string long_text(100, 'x');
  EXPECT_NE(cache.copy(long_text, arena), cache.copy(long_text, arena));
  // Many values evict each other from the slots; every copy stays intact.
  std::vector<std::pair<std::string, const char*>> copies;
  for (int i = 0; i < 5000; ++i) {
    std::string value = "v" + std::to_string(i % 3000);
    copies.emplace_back(value, cache.copy(value, arena));
  }
  for (const auto& [value, copy] : copies) EXPECT_EQ(value, copy);
  EXPECT_STREQ(first, "CORRECT");
}

TEST(ShortTextCacheTest, MoreValuesThanSlotsStayRight) {
  RodTree tree(rod_new_report());
  RodArena& arena = static_cast<RodReport*>(tree.get())->arena;
  ShortTextCache cache;
  // Values of every short length, many more than the table holds, twice
  // over: each copy reads back as its value, shared or not.
  std::vector<std::pair<std::string, const char*>> copies;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 60000; ++i) {
      std::string value = std::to_string(i * 7919);
      value.resize(static_cast<std::size_t>(i % 33), static_cast<char>('a' + i % 26));
      copies.emplace_back(value, cache.copy(value, arena));
    }
  }
  for (const auto& [value, copy] : copies) ASSERT_EQ(value, copy);
  // A value seen last is found again.
  EXPECT_EQ(cache.copy(copies.back().first, arena), copies.back().second);
}

}  // namespace
