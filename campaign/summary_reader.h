#pragma once
// A report's summary read back for the campaign index: its head and its
// requirements, one at a time; the lists of tests are not read.

#include <cstdint>
#include <functional>
#include <string>

namespace html {

struct SummaryHead {
  std::string report, label, page, name, status, error;
  std::int64_t tests = 0, passed = 0, failed = 0;
};

struct SummaryRequirement {
  std::string name, page;
  bool ko = false;
  std::int64_t covering = 0, failing = 0;
};

// False with `error` set when the file cannot be read or is no summary.
bool read_summary(const std::string& file, SummaryHead& head,
                  const std::function<void(const SummaryRequirement&)>& on_requirement, std::string& error);

}  // namespace html
