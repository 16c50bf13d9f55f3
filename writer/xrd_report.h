#pragma once
struct RodNode;

// Writes the XML requirement report of one tree under `output_name`, through
// a temporary file next to it, and notes it in the run log. Does nothing
// when either argument is absent.
void xrd_report_write(const char* output_name, RodNode* report);
