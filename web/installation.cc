/*
 * Looks for installed files in a fixed list of lib directories tried in order: beside the
 * executable, one level above it, under ZORVEXDIR, then under TREPGEN_INSTALL_PREFIX.
 */
#include "web/installation.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace html {
namespace {

std::vector<fs::path> candidates(std::string_view folder) {
  std::vector<fs::path> places;
  std::error_code error;
  // With the error_code overload a missing /proc sets `error` instead of throwing, and the two
  // executable-relative places are left out.
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    places.push_back(self.parent_path() / "lib" / folder);
    places.push_back(self.parent_path().parent_path() / "lib" / folder);
  }
  if (const char* home = std::getenv("ZORVEXDIR"); home != nullptr && *home != '\0') {
    places.push_back(fs::path(home) / "lib" / folder);
  }
  places.push_back(fs::path(TREPGEN_INSTALL_PREFIX) / "lib" / folder);
  return places;
}

}  // namespace

fs::path find_installed(std::string_view folder, std::string_view file) {
  std::error_code error;
  for (const fs::path& candidate : candidates(folder)) {
    // An unreadable place counts as not found; the directory is returned, not the file's own path.
    if (fs::is_regular_file(candidate / file, error)) return candidate;
  }
  return {};
}

fs::path find_style_sheets() { return find_installed("reports", "testreq_report.css"); }

std::vector<fs::path> catalogue_directories() { return candidates("locale"); }

}  // namespace html
