#include "pages/service_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "pages/service_page_index.h"
#include "testsupport/tool_run.h"

namespace {

html::ServicePart part_number(std::uint32_t index) {
  html::ServicePart part;
  part.index = index;
  part.ko = index % 3 == 1;
  part.start = std::uint64_t{index} * 1000 + (std::uint64_t{1} << 33);
  part.summary_start = part.start + 20;
  part.summary_end = part.start + 200 + index % 7;
  part.end = part.start + 900;
  part.markers_start = index * 5;
  part.markers_end = index * 5 + index % 4;
  part.first_cut = index / 2;
  part.cut_count = index % 5;
  // Names of every short length, empty ones too.
  part.name = std::string(index % 41, static_cast<char>('a' + index % 26));
  return part;
}

// Far more parts than one read of the spool holds, so that records are cut
// by the end of a read: each comes back whole, in order, in its class.
TEST(ServicePartsTest, PartsComeBackWholeInTheirClassesAndOrder) {
  TempDir dir;
  html::ServiceParts parts;
  ASSERT_TRUE(parts.open(dir.path().string()));
  constexpr std::uint32_t kCount = 30000;
  for (std::uint32_t index = 0; index < kCount; ++index) parts.add(part_number(index));
  EXPECT_EQ(parts.count(), kCount);
  for (bool ko : {true, false}) {
    std::vector<std::uint32_t> seen;
    ASSERT_TRUE(parts.read(ko, [&](const html::ServicePart& part) {
      const html::ServicePart expected = part_number(part.index);
      EXPECT_EQ(part.ko, ko);
      EXPECT_EQ(part.ko, expected.ko);
      EXPECT_EQ(part.start, expected.start);
      EXPECT_EQ(part.summary_start, expected.summary_start);
      EXPECT_EQ(part.summary_end, expected.summary_end);
      EXPECT_EQ(part.end, expected.end);
      EXPECT_EQ(part.markers_start, expected.markers_start);
      EXPECT_EQ(part.markers_end, expected.markers_end);
      EXPECT_EQ(part.first_cut, expected.first_cut);
      EXPECT_EQ(part.cut_count, expected.cut_count);
      EXPECT_EQ(part.name, expected.name);
      seen.push_back(part.index);
    }));
    std::vector<std::uint32_t> wanted;
    for (std::uint32_t index = 0; index < kCount; ++index) {
      if (part_number(index).ko == ko) wanted.push_back(index);
    }
    EXPECT_EQ(seen, wanted);
  }
  for (std::uint32_t index : {0u, 1u, 63u, 64u, 65u, kCount - 1}) {
    EXPECT_EQ(parts.ko(index), part_number(index).ko) << index;
  }
  EXPECT_FALSE(parts.ko(kCount));
  EXPECT_FALSE(parts.failed());
}

TEST(ServicePageIndexTest, AServiceIsOnThePageOfTheLastStartAtOrBeforeIt) {
  html::ServicePageIndex pages;
  // Failing services 1, 4, 7, 9 on pages 1, 1, 2, 4 (page 3 holds the rest
  // of service 7 only); passed services 0, 2, 3, 5 on pages 4, 5, 5, 6.
  const std::vector<std::tuple<bool, std::uint32_t, std::uint32_t>> placed = {
      {true, 1, 1}, {true, 4, 1}, {true, 7, 2}, {true, 9, 4},
      {false, 0, 4}, {false, 2, 5}, {false, 3, 5}, {false, 5, 6}};
  for (const auto& [ko, index, page] : placed) pages.place(ko, index, page);
  for (const auto& [ko, index, page] : placed) EXPECT_EQ(pages.page(ko, index), page) << ko << " " << index;
  html::ServicePageIndex none;
  EXPECT_EQ(none.page(true, 3), 0u);
  EXPECT_EQ(pages.page(true, 0), 0u);  // before any start of its class
}

}  // namespace
