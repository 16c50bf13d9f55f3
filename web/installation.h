#pragma once
// Where the companion's installed files are: the shared style sheet of the
// pages in lib/reports and the message catalogues in lib/locale, beside or
// above the program, under ZORVEXDIR, or under the installation prefix (the
// build tree has the same layout).

#include <filesystem>
#include <string_view>
#include <vector>

namespace html {

// The first of those lib/`folder` directories that holds `file`; an empty
// path when none does.
std::filesystem::path find_installed(std::string_view folder, std::string_view file);

// The directory that holds testreq_report.css, or an empty path.
std::filesystem::path find_style_sheets();

// Every lib/locale directory where catalogues may be, in the order they are
// tried.
std::vector<std::filesystem::path> catalogue_directories();

}  // namespace html
