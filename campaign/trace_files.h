#pragma once
// The traceability matrix beside the index, for an auditor to keep:
// trace.csv and trace.json, one row per requirement and covering test (the
// requirement, whether the list holds it, the report, service, test, the
// test's status and the link to its entry). A test covers the requirements
// named on it, on its elements, on its service and on its run. The rows are
// streamed from the summaries' lists of tests: their cost grows with the
// rows, none is held.

#include <functional>
#include <string>
#include <vector>

#include "summaries/test_records.h"

namespace html {

struct TracedReport {
  std::string label;         // the report's name in the campaign
  std::string summary_file;
  std::string to_pages;      // from the index to the summary's directory ("" or ending with '/')
  RecordedRange recorded = {};  // its tests as its pass kept them, when this run rendered it
};

// `listed` tells whether the list holds a requirement; null without a list.
// False after a message when a file cannot be written or a summary read.
bool write_trace_files(const std::string& directory, const std::vector<TracedReport>& reports,
                       const std::function<bool(const std::string& name)>* listed);

}  // namespace html
