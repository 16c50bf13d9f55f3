#include "pages/name_counts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "testsupport/tool_run.h"

namespace {

// Names past several runs on the disk, some coming again long after they
// went there: every count is the one a plain map of the names gives.
void expect_counts_of_a_map(html::NameCounts& counts, bool spilled) {
  std::map<std::string, int> expected;
  constexpr int kNames = 5 * static_cast<int>(html::NameCounts::kTableNames);
  for (int at = 0; at < kNames; ++at) {
    // Every seventh name is an earlier one again, from any run.
    const int number = at % 7 == 6 ? (at * 7919) % (at + 1) : at;
    const std::string name = "service " + std::to_string(number);
    ASSERT_EQ(counts.add(name), ++expected[name]) << name;
  }
  EXPECT_EQ(counts.runs() > 0, spilled);
  EXPECT_FALSE(counts.failed());
  // After clear(), every name is new again.
  counts.clear();
  EXPECT_EQ(counts.runs(), 0u);
  EXPECT_EQ(counts.add("service 1"), 1);
  EXPECT_EQ(counts.add("service 1"), 2);
}

TEST(NameCountsTest, CountsAreExactAcrossRunsOnTheDisk) {
  TempDir dir;
  html::NameCounts counts;
  counts.spill_into(dir.path().string());
  expect_counts_of_a_map(counts, true);
}

TEST(NameCountsTest, WithoutADirectoryEveryNameStaysInMemory) {
  html::NameCounts counts;
  expect_counts_of_a_map(counts, false);
}

}  // namespace
