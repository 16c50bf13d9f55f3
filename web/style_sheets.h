#pragma once
// Where the shared style sheet of the pages (testreq_report.css) is
// installed: lib/reports beside or above the program, under ZORVEXDIR, or
// the installation prefix.

#include <filesystem>

namespace html {

// The directory, or an empty path when none holds it.
std::filesystem::path find_style_sheets();

}  // namespace html
