/*
 * Checks which --fail-on words parse_fail_on accepts and how it stores them, and the wording and
 * truncation of the gate lines.
 */
#include "campaign/campaign_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace html {
namespace {

TEST(CampaignGateTest, WordsAreListsOrTestGatesAndAnythingElseIsRefused) {
  struct Case {
    const char* words;
    std::vector<RequirementStatus> lists;
    bool newly_failing, flaky;
  } cases[] = {
      {"missing", {RequirementStatus::Missing}, false, false},
      {"failing,failing,unknown", {RequirementStatus::Failing, RequirementStatus::Unknown}, false, false},
      {"newly-failing", {}, true, false},
      {"flaky,missing,newly-failing", {RequirementStatus::Missing}, true, true},
  };
  std::string error;
  for (const Case& c : cases) {
    const std::optional<FailOn> gate = parse_fail_on(c.words, error);
    ASSERT_TRUE(gate) << c.words << ": " << error;
    EXPECT_EQ(gate->lists, c.lists) << c.words;
    EXPECT_EQ(gate->newly_failing, c.newly_failing) << c.words;
    EXPECT_EQ(gate->flaky, c.flaky) << c.words;
  }
  // One `error` string is reused across these cases, so each refusal must set its own message for
  // the check below to hold.
  for (const char* bad : {"passed", "bogus", "", "missing,", "newly_failing", "Flaky"}) {
    EXPECT_FALSE(parse_fail_on(bad, error)) << bad;
    EXPECT_NE(error.find("is not one of missing, failing, unknown, newly-failing, flaky"), std::string::npos)
        << error;
  }
}

TEST(CampaignGateTest, TestGateLinesCountAllAndNameTheFirstFive) {
  EXPECT_EQ(newly_failing_line(1, {"r: s / t"}), "1 test newly failing: r: s / t");
  // Seven names with count 7 show the first five, then "...".
  EXPECT_EQ(newly_failing_line(7, {"a", "b", "c", "d", "e", "f", "g"}), "7 tests newly failing: a, b, c, d, e, ...");
  EXPECT_EQ(flaky_line(2, {"a", "b"}), "2 tests newly flaky: a, b");
  EXPECT_EQ(flaky_line(400, {"a"}), "400 tests newly flaky: a, ...");
}

}  // namespace
}  // namespace html
