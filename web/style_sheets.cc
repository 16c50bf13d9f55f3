/*
 * Looks for the directory holding testreq_report.css through a fixed list of candidates in order,
 * and returns the first that has it, or an empty path.
 */
#include "web/style_sheets.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>


namespace fs = std::filesystem;

namespace html {

fs::path find_style_sheets() {
  std::vector<fs::path> candidates;
  std::error_code error;
  // If the running program's path cannot be read, the candidates beside and above it are skipped.
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    candidates.push_back(self.parent_path() / "lib/reports");
    candidates.push_back(self.parent_path().parent_path() / "lib/reports");
  }
  if (const char* home = std::getenv("ZORVEXDIR"); home != nullptr && *home != '\0') {
    candidates.push_back(fs::path(home) / "lib/reports");
  }
  candidates.push_back(TREPGEN_INSTALLED_REPORTS);
  for (const fs::path& candidate : candidates) {
    // A failing check counts as not found, and the search moves on.
    if (fs::is_regular_file(candidate / "testreq_report.css", error)) return candidate;
  }
  return {};
}

}  // namespace html
