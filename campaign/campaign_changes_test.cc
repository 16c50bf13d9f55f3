/*
 * Checks the matching, ordering and CSV wording of test, report and requirement changes by
 * comparing the rows the sink receives.
 */
#include "campaign/campaign_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace html {
namespace {

// Runs compare_tests for a report called "stack" and keeps the CSV rows in the order the sink
// receives them.
std::vector<std::string> changes_of(const std::vector<TestOutcome>& before, const std::vector<TestOutcome>& after) {
  std::vector<std::string> rows;
  compare_tests("stack", before, after, [&](const Change& change) { rows.push_back(changes_csv_row(change)); });
  return rows;
}

TEST(CampaignChangesTest, TestsMatchedByServiceAndName) {
  const std::vector<TestOutcome> before = {
      {"push", "one", true}, {"push", "full", true}, {"pop", "empty", false}, {"pop", "gone", true},
      {"pop", "same", false}};
  const std::vector<TestOutcome> after = {
      {"pop", "empty", true}, {"push", "full", false}, {"push", "one", true}, {"peek", "new", false},
      {"pop", "same", false}};
  // Rows follow `after` (pop/empty fixed, push/full newly failing, peek/new added), then removals
  // (pop/gone); push/one and pop/same are unchanged and give no row.
  EXPECT_EQ(changes_of(before, after), (std::vector<std::string>{
                                           "fixed,stack,pop,empty,KO,OK\r\n",
                                           "newly-failing,stack,push,full,OK,KO\r\n",
                                           "added,stack,peek,new,,KO\r\n",
                                           "removed,stack,pop,gone,OK,\r\n",
                                       }));
}

TEST(CampaignChangesTest, NamesakesAreMatchedInOrderAndServicesKeepTestsApart) {
  // A test name twice in one service: the second is matched with the
  // second; the same name in another service is another test.
  const std::vector<TestOutcome> before = {{"s", "t", true}, {"s", "t", true}, {"u", "t", false}};
  const std::vector<TestOutcome> after = {{"s", "t", true}, {"s", "t", false}, {"u", "t", false}, {"s", "t", true}};
  // The first after s/t matches before place 0 (OK to OK, no row); the second matches place 1 (OK
  // to KO); u/t is unchanged; the fourth s/t has place 2, which before lacks, so it is added.
  EXPECT_EQ(changes_of(before, after), (std::vector<std::string>{
                                           "newly-failing,stack,s,t,OK,KO\r\n",
                                           "added,stack,s,t,,OK\r\n",
                                       }));
  // Two empty lists give no change at all.
  EXPECT_TRUE(changes_of({}, {}).empty());
}

TEST(CampaignChangesTest, ReportsAndRequirementsOfOneCampaignOnly) {
  std::vector<std::string> rows;
  const ChangeSink sink = [&](const Change& change) { rows.push_back(changes_csv_row(change)); };
  report_only_in("new report", true, sink);
  // The label holds a comma, so csv_field quotes it in the row.
  report_only_in("old, gone", false, sink);
  compare_requirement("REQ_1", "passed", "failing", sink);
  compare_requirement("REQ_2", "", "unknown", sink);
  // REQ_3 has equal statuses on both sides and so gives no row.
  compare_requirement("REQ_3", "missing", "missing", sink);
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "added,new report,,,,\r\n",
                      "removed,\"old, gone\",,,,\r\n",
                      "requirement,,,REQ_1,passed,failing\r\n",
                      "requirement,,,REQ_2,,unknown\r\n",
                  }));
  EXPECT_EQ(changes_csv_header(), "kind,report,service,test_or_requirement,old_status,new_status\r\n");
}

}  // namespace
}  // namespace html
