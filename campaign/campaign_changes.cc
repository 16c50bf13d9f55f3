/*
 * Compares the test outcomes of one report in two campaigns and passes each difference to a sink,
 * and formats changes as changes.csv rows. Tests are matched by a key made of service, test name
 * and the test's place among its namesakes, so repeated names pair up in order. Reports found in
 * one campaign only, and requirements whose status differs, are changes of their own that need no
 * matching.
 */
#include "campaign/campaign_changes.h"

#include <unordered_map>

#include "web/csv_json.h"

namespace html {
namespace {

// Indexed by the ChangeKind value in change_word, so the words must stay in the enum's order.
constexpr const char* kWords[kChangeKinds] = {"newly-failing", "fixed", "added", "removed", "requirement"};

// Service, test and the place among tests of the same name and service.
std::string test_key(const TestOutcome& outcome, std::unordered_map<std::string, int>& seen) {
  std::string key = outcome.service;
  // The NUL separators keep service "ab" with test "c" apart from service "a" with test "bc".
  key += '\0';
  key += outcome.test;
  // The first test with this service and name gets place 0, the second place 1, and so on.
  const int place = seen[key]++;
  key += '\0';
  key += std::to_string(place);
  return key;
}

const char* word(bool passed) { return passed ? "OK" : "KO"; }

}  // namespace

const char* change_word(ChangeKind kind) { return kWords[static_cast<std::size_t>(kind)]; }

void compare_tests(const std::string& report, const std::vector<TestOutcome>& before,
                   const std::vector<TestOutcome>& after, const ChangeSink& sink) {
  // One counter map serves both lists; it is cleared between the passes so that each list counts
  // its namesakes from zero.
  std::unordered_map<std::string, int> seen;
  std::unordered_map<std::string, std::size_t> earlier;
  earlier.reserve(before.size());
  // Each key carries its place, so keys are unique and emplace never drops an earlier test.
  for (std::size_t index = 0; index < before.size(); ++index) earlier.emplace(test_key(before[index], seen), index);
  seen.clear();
  std::vector<bool> matched(before.size());
  // Changes come in the order of `after`; removals follow afterwards, in the order of `before`.
  for (const TestOutcome& outcome : after) {
    const auto found = earlier.find(test_key(outcome, seen));
    if (found == earlier.end()) {
      sink({ChangeKind::Added, report, outcome.service, outcome.test, "", word(outcome.passed), "", outcome.link});
      continue;
    }
    matched[found->second] = true;
    const TestOutcome& old = before[found->second];
    // A matched test whose status did not change yields no change.
    if (old.passed && !outcome.passed) {
      sink({ChangeKind::NewlyFailing, report, outcome.service, outcome.test, "OK", "KO", old.link, outcome.link});
    } else if (!old.passed && outcome.passed) {
      sink({ChangeKind::Fixed, report, outcome.service, outcome.test, "KO", "OK", old.link, outcome.link});
    }
  }
  // Any earlier test that no later test claimed is reported as removed.
  for (std::size_t index = 0; index < before.size(); ++index) {
    if (!matched[index]) {
      sink({ChangeKind::Removed, report, before[index].service, before[index].test, word(before[index].passed), "",
            before[index].link, ""});
    }
  }
}

void report_only_in(const std::string& report, bool in_new_campaign, const ChangeSink& sink) {
  sink({in_new_campaign ? ChangeKind::Added : ChangeKind::Removed, report, "", "", "", "", "", ""});
}

void compare_requirement(const std::string& requirement, std::string_view before, std::string_view after,
                         const ChangeSink& sink) {
  // Equal statuses, including two empty ones, give no change.
  if (before == after) return;
  sink({ChangeKind::Requirement, "", "", requirement, std::string(before), std::string(after), "", ""});
}

std::string changes_csv_header() { return "kind,report,service,test_or_requirement,old_status,new_status\r\n"; }

// The kind word needs no quoting, while every other field goes through csv_field; the links are
// not written to the CSV.
std::string changes_csv_row(const Change& change) {
  return std::string(change_word(change.kind)) + ',' + csv_field(change.report) + ',' + csv_field(change.service) +
         ',' + csv_field(change.item) + ',' + csv_field(change.before) + ',' + csv_field(change.after) + "\r\n";
}

}  // namespace html
