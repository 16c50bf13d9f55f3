/*
 * Checks CoverageTally against a five-entry project list and a fixed three-report campaign, with
 * and without the list. Each test builds the tally the same way, list first and then add_campaign.
 * It reads the tally back through rows(), figures(), percent_of, the CSV and JSON writers or
 * gate_failures. Exact strings are compared, so row order, counts and wording are all pinned.
 */
#include "campaign/requirement_coverage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/campaign_gate.h"

namespace html {
namespace {

// The entries cover cases the code must handle: a title with a comma for CSV quoting, a lower-case
// id ("req_d") that a report spells differently, and REQ_C, which no report names.
RequirementList project_list() {
  RequirementList list;
  for (const auto& [id, title] : std::vector<std::pair<std::string, std::string>>{
           {"REQ_A", "Alpha, first"}, {"REQ_B", ""}, {"REQ_C", "Never tested"}, {"req_d", ""}, {"REQ_E", ""}}) {
    list.requirements.push_back({id, normalize_requirement_name(id), title, ""});
  }
  return list;
}

// Three reports: one passing and one failing use of REQ_B, a name written
// in another case than the list's, a requirement held by a failed service
// without tests of its own, a name the list does not hold.
void add_campaign(CoverageTally& tally) {
  // Each use is {report, href, covering, failing, failed}. REQ_A appears in r1 and r2, so its
  // counts add up. REQ_B fails in r1 and passes in r3. REQ_E has no tests, but its failed flag is
  // set.
  tally.add("REQ_A", {"r1", "r1.html#r-REQ_A", 2, 0, false});
  tally.add("REQ_B", {"r1", "r1.html#r-REQ_B", 1, 1, true});
  tally.add("UNLISTED_1", {"r1", "r1.html#r-UNLISTED_1", 1, 0, false});
  tally.add("REQ_A", {"r2", "r2.html#r-REQ_A", 1, 0, false});
  tally.add("Req_D", {"r2", "r2.html#r-Req_D", 1, 0, false});
  tally.add("REQ_B", {"r3", "r3.html#r-REQ_B", 1, 0, false});
  tally.add("REQ_E", {"r3", "r3.html#r-REQ_E", 0, 0, true});
}

TEST(RequirementCoverageTest, FourListsAgainstTheProjectList) {
  const RequirementList list = project_list();
  CoverageTally tally(&list);
  add_campaign(tally);
  std::vector<std::string> seen;
  for (const CampaignRequirement* row : tally.rows()) {
    seen.push_back(row->id + " " + status_word(row->status(true)) + " " + std::to_string(row->covering) + "/" +
                   std::to_string(row->failing) + " " + std::to_string(row->uses.size()));
  }
  // Traced: REQ_A gets 2+1 covering from two uses. REQ_B gets 1+1 covering and 1 failing, and is
  // failing because a failure sticks. req_d keeps the list's spelling even though r2 wrote
  // "Req_D". UNLISTED_1 is unknown and sorts after every listed row.
  EXPECT_EQ(seen, (std::vector<std::string>{"REQ_A passed 3/0 2", "REQ_B failing 2/1 2", "REQ_C missing 0/0 0",
                                            "req_d passed 1/0 1", "REQ_E failing 0/0 1",
                                            "UNLISTED_1 unknown 1/0 1"}));
  const CoverageTally::Figures figures = tally.figures();
  EXPECT_EQ(figures.listed, 5);
  EXPECT_EQ(figures.covered, 4);
  EXPECT_EQ(figures.passed, 2);
  EXPECT_EQ(percent_of(figures.covered, figures.listed), "80%");
  EXPECT_EQ(percent_of(figures.passed, figures.listed), "40%");
  // by_status is indexed Passed, Failing, Missing, Unknown: REQ_A and req_d pass, REQ_B and REQ_E
  // fail, REQ_C is missing and UNLISTED_1 is unknown.
  EXPECT_EQ(figures.by_status, (std::array<long, kRequirementStatuses>{2, 2, 1, 1}));
}

TEST(RequirementCoverageTest, WithoutAListOnlyWhatTheTestsName) {
  CoverageTally tally(nullptr);
  add_campaign(tally);
  std::vector<std::string> seen;
  for (const CampaignRequirement* row : tally.rows()) seen.push_back(row->id + " " + status_word(row->status(false)));
  // Without a list nothing is unknown or missing. Ids keep the first spelling ("Req_D"), and all
  // rows sort by their upper-cased key.
  EXPECT_EQ(seen, (std::vector<std::string>{"REQ_A passed", "REQ_B failing", "Req_D passed", "REQ_E failing",
                                            "UNLISTED_1 passed"}));
  EXPECT_EQ(tally.figures().listed, 0);
  // A whole of zero gives n/a, and 1 of 3 keeps one decimal.
  EXPECT_EQ(percent_of(0, 0), "n/a");
  EXPECT_EQ(percent_of(1, 3), "33.3%");
}

TEST(RequirementCoverageTest, CsvAndJsonRowsForTheRequirementTool) {
  const RequirementList list = project_list();
  CoverageTally tally(&list);
  add_campaign(tally);
  // "Alpha, first" and "r1;r2" come out quoted, an empty title or report list is written as an
  // empty field, and every line ends in CRLF.
  EXPECT_EQ(requirements_csv(tally),
            "id,title,status,covering_tests,failing_tests,reports\r\n"
            "REQ_A,\"Alpha, first\",passed,3,0,\"r1;r2\"\r\n"
            "REQ_B,,failing,2,1,\"r1;r3\"\r\n"
            "REQ_C,Never tested,missing,0,0,\r\n"
            "req_d,,passed,1,0,r2\r\n"
            "REQ_E,,failing,0,0,r3\r\n"
            "UNLISTED_1,,unknown,1,0,r1\r\n");
  const std::string json = requirements_json(tally);
  EXPECT_NE(json.find("{\"id\": \"REQ_A\", \"title\": \"Alpha, first\", \"status\": \"passed\", "
                      "\"covering_tests\": 3, \"failing_tests\": 0, \"reports\": [\"r1\", \"r2\"]}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"id\": \"REQ_C\", \"title\": \"Never tested\", \"status\": \"missing\", "
                      "\"covering_tests\": 0, \"failing_tests\": 0, \"reports\": []}"),
            std::string::npos);
  // An empty tally writes only the brackets and a newline.
  EXPECT_EQ(requirements_json(CoverageTally(nullptr)), "[]\n");
}

TEST(RequirementCoverageTest, GateNamesEachNonEmptyListWithItsFirstNames) {
  const RequirementList list = project_list();
  CoverageTally tally(&list);
  add_campaign(tally);
  std::string error;
  struct Case {
    std::string fail_on;
    std::vector<std::string> lines;
  } cases[] = {
      {"missing", {"1 requirement missing: REQ_C"}},
      {"unknown,failing", {"1 requirement unknown: UNLISTED_1", "2 requirements failing: REQ_B, REQ_E"}},
      {"failing,failing", {"2 requirements failing: REQ_B, REQ_E"}},
  };
  // Lines follow the order of the --fail-on words. The case naming failing twice expects a single
  // line, and REQ_B and REQ_E share one plural line.
  for (const Case& c : cases) {
    const auto gated = parse_fail_on(c.fail_on, error);
    ASSERT_TRUE(gated) << error;
    EXPECT_EQ(gate_failures(tally, gated->lists), c.lines) << c.fail_on;
  }
  // Many names: the first five and an ellipsis.
  RequirementList long_list;
  // Seven listed ids that no report names are all missing, which exceeds kNamesShown, so only five
  // are printed before the ellipsis. Each key is the id itself, which is already upper case.
  for (int number = 1; number <= 7; ++number) {
    const std::string id = "R" + std::to_string(number);
    long_list.requirements.push_back({id, id, "", ""});
  }
  CoverageTally untested(&long_list);
  EXPECT_EQ(gate_failures(untested, {RequirementStatus::Missing}),
            std::vector<std::string>{"7 requirements missing: R1, R2, R3, R4, R5, ..."});
}

}  // namespace
}  // namespace html
