#pragma once
// What changed since an earlier campaign: tests newly failing, fixed, added
// and removed, matched by report, service and test name one report at a
// time (the two summaries of one report, never two whole campaigns), and
// requirements whose status changed. Reports found in one campaign only
// are changes of their own. Every change goes to a sink as it is found, so
// that a campaign of millions of tests is never held whole.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "summaries/test_outcome.h"

namespace html {

enum class ChangeKind { NewlyFailing, Fixed, Added, Removed, Requirement };
inline constexpr std::size_t kChangeKinds = 5;

// "newly-failing", "fixed", "added", "removed", "requirement".
const char* change_word(ChangeKind kind);

struct Change {
  ChangeKind kind;
  std::string report;   // empty for a requirement
  std::string service;  // empty for a whole report or a requirement
  std::string item;     // the test or the requirement; empty for a whole report
  std::string before;   // "OK", "KO", a requirement status, or empty
  std::string after;
  // The test's entry in either campaign, relative to the directory of its
  // summary; empty when not known.
  std::string link_before, link_after;
};

using ChangeSink = std::function<void(const Change&)>;

// The tests of one report in both campaigns. A name that comes twice in a
// service is matched with the one in the same place among its namesakes.
void compare_tests(const std::string& report, const std::vector<TestOutcome>& before,
                   const std::vector<TestOutcome>& after, const ChangeSink& sink);

// A report that only one of the campaigns holds.
void report_only_in(const std::string& report, bool in_new_campaign, const ChangeSink& sink);

// A requirement whose status differs (statuses as status_word gives them;
// empty when the campaign does not name it).
void compare_requirement(const std::string& requirement, std::string_view before, std::string_view after,
                         const ChangeSink& sink);

// changes.csv: its header, and one row per change.
std::string changes_csv_header();
std::string changes_csv_row(const Change& change);

}  // namespace html
