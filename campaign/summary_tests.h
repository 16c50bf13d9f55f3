#pragma once
// The list of every test of a report's summary (service, test, status),
// read for a comparison with an earlier campaign: one report at a time.

#include <string>
#include <vector>

#include "campaign/campaign_changes.h"

namespace html {

// False with `error` set when the file cannot be read or is no summary.
bool read_summary_tests(const std::string& file, std::vector<TestOutcome>& tests, std::string& error);

}  // namespace html
