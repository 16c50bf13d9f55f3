#pragma once
// A test as two campaigns are compared by: where it is, whether it passed
// and its entry. Read from a summary, from the records of this run's passes
// or from a history.

#include <string>

namespace html {

struct TestOutcome {
  std::string service;
  std::string test;
  bool passed = true;
  std::string link;  // its entry, relative to its summary's directory
};

}  // namespace html
