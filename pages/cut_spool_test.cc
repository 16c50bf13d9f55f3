#include "pages/cut_spool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/tool_run.h"
#include "web/valid_text.h"

namespace {

// Rows of every name length, cut ones too (an ellipsis past 40 bytes), so
// many that the cuts are read back in several batches, from any one on.
TEST(CutSpoolTest, CutsComeBackWithTheirPlacesAndNamesFromAnyCutOn) {
  TempDir dir;
  html::CutSpool spool;
  ASSERT_TRUE(spool.open(dir.path().string()));
  std::vector<html::CutSpool::Cut> made;
  const std::string row(200u << 10, 'r');  // each row past the spacing of cuts
  for (int at = 0; at < 300; ++at) {
    spool.spool.append(row.substr(0, (200u << 10) - static_cast<std::size_t>(at)));
    spool.markers += static_cast<std::uint64_t>(at % 3);
    const std::string name = std::string(static_cast<std::size_t>(at % 50), 'a') + "\xC3\xA9";
    spool.may_cut(name);
    made.push_back({spool.spool.size(), spool.markers, html::cut_text(name, html::kCutNameBytes),
                    html::cut_text(name, html::kCutNameBytes)});
  }
  ASSERT_EQ(spool.cuts.size(), made.size());
  EXPECT_EQ(spool.cuts.last_offset(), made.back().offset);
  for (std::uint32_t first : {0u, 1u, 127u, 128u, 299u}) {
    std::uint32_t at = first;
    ASSERT_TRUE(spool.cuts.read(first, spool.cuts.size() - first, [&](const html::CutSpool::Cut& cut) {
      EXPECT_EQ(cut.offset, made[at].offset) << at;
      EXPECT_EQ(cut.markers, made[at].markers) << at;
      EXPECT_EQ(cut.first, made[at].first) << at;
      EXPECT_EQ(cut.last, made[at].last) << at;
      ++at;
    }));
    EXPECT_EQ(at, made.size());
  }
  EXPECT_FALSE(spool.failed());
}

}  // namespace
