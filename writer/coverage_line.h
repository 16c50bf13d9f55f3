#pragma once
// Recognises the branch lines of an embedded coverage listing: some code, a
// tab, anything, and the covered and total counts as "(covered/total)". The
// match is the one of the pattern "(.+)\t.*\((\d+)/(\d+)\)" searched in the
// line read as Latin-1: the code runs to the last tab that still has a count
// pair after it, and the counts are the last pair.

#include <optional>
#include <string_view>

struct BranchLine {
  std::string_view code;     // before the tab, not yet stripped
  std::string_view covered;  // digits
  std::string_view total;    // digits
};

std::optional<BranchLine> match_branch_line(std::string_view line);
