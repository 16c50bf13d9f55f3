#pragma once
// The tests of the reports a run renders, as their passes met them, kept
// for the campaign's later steps (the traceability files, the comparison
// with a baseline, the history): one record per test in an unlinked spool,
// report after report, so that those steps read each test in a few
// instructions instead of parsing the summary the pass has just written,
// and memory does not grow with the run. The records hold what the
// summary's lists hold, the same texts; a summary of another run (--merge)
// is still read as JSON.
//
// A test's record: its service's and its own numbers, its status, then the
// service's name, the test's name and the requirements named on the test
// or its elements. A service's record, in a spool of its own and written
// when the service ends: its number and the requirements named on it. Each
// record starts with its length; a text is a 32-bit length and its bytes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "web/spool.h"

namespace html {

struct TestRecord {
  std::uint32_t service_number = 0, test_number = 0;
  bool passed = true;
  std::string_view service, test;
  std::vector<std::string_view> requirements;          // named on the test or its elements
  std::vector<std::string_view> service_requirements;  // named on its service
};

class TestRecords;

// Where a report's records are: none for a report of another run.
struct RecordedRange {
  const TestRecords* records = nullptr;
  std::uint64_t from = 0, to = 0;                  // its tests
  std::uint64_t services_from = 0, services_to = 0;  // its services that name requirements
};

class TestRecords {
 public:
  // The spools, in `directory` (the output directory). False after a message.
  bool open(const std::string& directory) { return tests_.open(directory) && services_.open(directory); }

  // Written by one report's pass at a time (on the thread that hears it).
  void add(std::uint32_t service_number, std::uint32_t test_number, bool passed, std::string_view service,
           std::string_view test, const std::vector<std::string>& requirements);
  // A service that names requirements, once it ends.
  void add_service(std::uint32_t service_number, const std::vector<std::string>& requirements);

  // Where the next records go: a report's are [before, after).
  RecordedRange mark() const { return {this, tests_.size(), tests_.size(), services_.size(), services_.size()}; }
  // The range from `start` to what is written now.
  RecordedRange since(const RecordedRange& start) const {
    return {this, start.from, tests_.size(), start.services_from, services_.size()};
  }
  // Drops what a report that turned out unreadable added.
  void truncate(const RecordedRange& start) {
    tests_.truncate(start.from);
    services_.truncate(start.services_from);
  }
  bool failed() const { return tests_.failed() || services_.failed(); }

  // Every test of the range, in order, with its service's requirements;
  // false when a spool cannot be read or a record does not fit its range
  // (nothing this program wrote). Readers on several threads may read at
  // once once the passes are over.
  bool for_each(const RecordedRange& range, const std::function<void(const TestRecord&)>& on_test) const;

 private:
  mutable Spool tests_, services_;
  std::string record_;
};

}  // namespace html
