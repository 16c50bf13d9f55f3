#pragma once
// --fail-on: what ends a run with status 3 once every file is written. The
// requirement lists (missing, failing, unknown) need a requirement list for
// the first and last; newly-failing needs a campaign to compare with, a
// baseline or a history; flaky needs a history. A word whose input is not
// given is a usage error, never a gate that passes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/requirement_coverage.h"

namespace html {

struct FailOn {
  std::vector<RequirementStatus> lists;
  bool newly_failing = false;  // a test that passed in the campaign compared with fails now
  bool flaky = false;          // a test became flaky with this campaign
};

// A comma-separated subset of missing, failing, unknown, newly-failing and
// flaky. Nothing and a message on a bad word.
std::optional<FailOn> parse_fail_on(std::string_view words, std::string& error);

// How many names a gate line gives before "...".
inline constexpr std::size_t kGateNamesShown = 5;

// A gate's line on tests: "2 tests newly failing: r: s / t, ...", from
// how many there are and the first ones ("report: service / test").
std::string newly_failing_line(long count, const std::vector<std::string>& first);
std::string flaky_line(long count, const std::vector<std::string>& first);

}  // namespace html
