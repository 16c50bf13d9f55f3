/*
 * Tests Spool and GroupedSpool against unlinked files in the system temporary directory. The
 * GroupedSpool tests check that records come back group by group in the order asked, with each
 * group's records in arrival order. They also check that groups larger than the window, and many
 * windows of mixed groups, pass through the sorted runs and their merge. The Spool test checks
 * that truncate drops bytes whether they were already written to the file or still buffered.
 */
#include "web/spool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Three rounds append to groups 2, 0 and 1, so arrival order interleaves the groups. Read with
// order {1, 2, 0}, they must come out regrouped. Each record of group 1 is three bytes ("1:0"), so
// group 1 holds 3 records and 9 bytes.
TEST(GroupedSpoolTest, RecordsComeBackGroupByGroupInTheOrderAskedEachInArrivalOrder) {
  html::GroupedSpool spool;
  ASSERT_TRUE(spool.open(std::filesystem::temp_directory_path().string()));
  for (int round = 0; round < 3; ++round) {
    for (std::uint32_t group : {2u, 0u, 1u}) spool.append(group, std::to_string(group) + ":" + std::to_string(round));
  }
  std::vector<std::string> seen;
  ASSERT_TRUE(spool.read({1, 2, 0}, [&](std::uint32_t group, std::string_view record) {
    seen.push_back(std::to_string(group) + "=" + std::string(record));
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"1=1:0", "1=1:1", "1=1:2", "2=2:0", "2=2:1", "2=2:2", "0=0:0", "0=0:1",
                                            "0=0:2"}));
  EXPECT_EQ(spool.group_records(1), 3u);
  EXPECT_EQ(spool.group_bytes(1), 9u);
}

TEST(GroupedSpoolTest, AGroupLargerThanTheWindowStreamsThroughInOrder) {
  html::GroupedSpool spool;
  ASSERT_TRUE(spool.open(std::filesystem::temp_directory_path().string()));
  std::string big(1 << 20, 'x');
  // With the 4 MiB window and 1 MiB records this makes 6 large records, more than a window, so
  // they must go through the runs rather than a single in-memory sort.
  std::size_t records = html::GroupedSpool::kWindow / big.size() + 2;
  for (std::size_t at = 0; at < records; ++at) {
    big[0] = static_cast<char>('a' + at % 26);
    spool.append(0, big);
    spool.append(1, "small" + std::to_string(at));
  }
  std::string first_letters;
  std::size_t small = 0;
  ASSERT_TRUE(spool.read({1, 0}, [&](std::uint32_t group, std::string_view record) {
    if (group == 0) {
      // Group 1 comes first in the order, so every small record must already have been seen before
      // any large one.
      EXPECT_EQ(small, records) << "the large group came before the small one";
      EXPECT_EQ(record.size(), big.size());
      first_letters += record[0];
    } else {
      EXPECT_EQ(record, "small" + std::to_string(small));
      ++small;
    }
  }));
  ASSERT_EQ(first_letters.size(), records);
  for (std::size_t at = 0; at < records; ++at) EXPECT_EQ(first_letters[at], static_cast<char>('a' + at % 26));
}

// Records of thousands of groups, many windows of them, in any order and
// of any size (some larger than the window): each comes back once, group
// by group in the order asked, in the order it came; groups the order does
// not name are left out.
TEST(GroupedSpoolTest, ManyWindowsOfManyGroupsComeBackInTheOrderAsked) {
  html::GroupedSpool spool;
  ASSERT_TRUE(spool.open(std::filesystem::temp_directory_path().string()));
  constexpr std::uint32_t kGroups = 3000;
  std::vector<std::vector<std::string>> by_group(kGroups);
  std::uint64_t state = 12345;
  // A fixed seed makes every run of the test append the same records, so a failure repeats.
  auto next = [&] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state >> 33);
  };
  std::uint64_t total = 0;
  for (int at = 0; total < 5 * html::GroupedSpool::kWindow; ++at) {
    const std::uint32_t group = next() % kGroups;
    std::size_t size = next() % 3000;
    // At 0, 4001, 8002 and so on, a record is larger than a whole window.
    if (at % 4001 == 0) size = html::GroupedSpool::kWindow + 17;  // larger than a window
    std::string record = std::to_string(group) + "/" + std::to_string(at) + ":";
    record.resize(record.size() + size, static_cast<char>('a' + at % 26));
    spool.append(group, record);
    by_group[group].push_back(record);
    total += record.size();
  }
  std::vector<std::uint32_t> order;
  for (std::uint32_t group = 0; group < kGroups; ++group) {
    // 7 shares no factor with 3000, so the mapping is a permutation: no group is named twice, and
    // 300 groups are left out.
    if (group % 10 != 3) order.push_back((group * 7) % kGroups);  // a tenth left out
  }
  std::vector<std::string> expected;
  for (std::uint32_t group : order) expected.insert(expected.end(), by_group[group].begin(), by_group[group].end());
  std::vector<std::string> seen;
  bool groups_right = true;
  ASSERT_TRUE(spool.read(order, [&](std::uint32_t group, std::string_view record) {
    groups_right = groups_right && record.starts_with(std::to_string(group) + "/");
    seen.emplace_back(record);
  }));
  EXPECT_TRUE(groups_right);
  ASSERT_EQ(seen.size(), expected.size());
  EXPECT_TRUE(seen == expected);
}

// Both large appends exceed the spool's buffer and go straight to the file. Truncating to `mark`
// therefore cuts the file, and the read spans file and buffer: "aa" from the file, "end" from the
// buffer. The second truncate stays above what was written, so only the buffer shrinks, from
// "endxyz" to "end".
TEST(SpoolTest, TruncateDropsWhatCameAfterAPointWrittenOrBuffered) {
  html::Spool spool;
  ASSERT_TRUE(spool.open(std::filesystem::temp_directory_path().string()));
  std::string large(3 << 20, 'a');
  spool.append(large);
  std::uint64_t mark = spool.size();
  spool.append(std::string(2 << 20, 'b'));
  spool.truncate(mark);
  spool.append("end");
  std::string tail;
  ASSERT_TRUE(spool.read(mark - 2, 5, tail));
  EXPECT_EQ(tail, "aaend");
  EXPECT_EQ(spool.size(), mark + 3);
  std::size_t small_mark = static_cast<std::size_t>(spool.size());
  spool.append("xyz");
  spool.truncate(small_mark);
  EXPECT_EQ(spool.size(), small_mark);
}

}  // namespace
