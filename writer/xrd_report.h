#pragma once
struct RodNode;
struct RunSettings;

// Writes the XML requirement report of one tree under `output_name` (see
// report_file.h for how it gets there) and then notes it in the run log.
// True when the report is in place and noted; false (with a message)
// otherwise, and when either argument is absent.
bool xrd_report_write(const char* output_name, RodNode* report, const RunSettings& settings);
