/*
 * Finds the last "(digits/digits)" in a line by trying each '(' from the right. It then takes as
 * code everything before the last tab ahead of that pair.
 */
#include "writer/coverage_line.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of "(digits/digits)" at `at`, or 0.
std::size_t pair_length(std::string_view line, std::size_t at, BranchLine& found) {
  // Worked example: "x\t(12/34)" with `at` 2 gives covered "12", total "34" and a length of 7, the
  // bytes of "(12/34)".
  std::size_t i = at + 1;
  std::size_t covered = i;
  while (i < line.size() && is_digit(line[i])) ++i;
  if (i == covered || i >= line.size() || line[i] != '/') return 0;
  std::size_t total = ++i;
  while (i < line.size() && is_digit(line[i])) ++i;
  if (i == total || i >= line.size() || line[i] != ')') return 0;
  found.covered = line.substr(covered, total - 1 - covered);
  found.total = line.substr(total, i - total);
  return i + 1 - at;
}

}  // namespace

std::optional<BranchLine> match_branch_line(std::string_view line) {
  BranchLine found;
  std::size_t pair = std::string_view::npos;
  // Stepping back from position 0 ends the loop instead of starting rfind again below zero.
  for (std::size_t at = line.rfind('('); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : line.rfind('(', at - 1)) {
    if (pair_length(line, at, found) != 0) {
      pair = at;
      break;
    }
  }
  // The code needs at least one character before its tab.
  if (pair == std::string_view::npos || pair < 2) return std::nullopt;
  std::size_t tab = line.rfind('\t', pair - 1);
  // A tab at position 0 would leave no code.
  if (tab == std::string_view::npos || tab == 0) return std::nullopt;
  found.code = line.substr(0, tab);
  return found;
}
