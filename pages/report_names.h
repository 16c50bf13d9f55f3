#pragma once
// What each report of a run is called: its page's file name and the name it
// goes by in the index and in the JUnit file. Runs of one module share a
// report name and some reports have none; the page name, unique in its
// directory, stands in for those, so that no two reports of a campaign are
// merged by a reader that goes by names.

#include <set>
#include <string>
#include <vector>

namespace html {

// A report name longer than this is no label: the page's name stands in.
inline constexpr std::size_t kLabelBytes = 200;

struct ReportPlace {
  std::string file;   // as given
  std::string page;   // file name of its page, "stack.html"
  std::string label;  // unique in the run
};

// The page of a report: its file name without .req.xml (or .xml), control
// characters and bytes that are no UTF-8 made '_', cut to at most 200 bytes
// (room for a number and any suffix within a file name's 255), made unique
// among `taken` with "-2", "-3"...
std::string page_name(const std::string& report, std::set<std::string>& taken);

// The REPORT_NAME of a report, read no further than its REPORT_INFO; empty
// when it has none or cannot be read that far (reading it whole tells why).
// Only regular files are looked at: a pipe would be consumed.
std::string report_name_of(const std::string& file);

// Pages and labels for the reports of a run, in their order. `taken` holds
// the names already used in the page directory (index.html, ...).
std::vector<ReportPlace> place_reports(const std::vector<std::string>& reports, std::set<std::string> taken);

}  // namespace html
