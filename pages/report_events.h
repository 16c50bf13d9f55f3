#pragma once
// What a requirement report says, as the one pass over it meets it: the
// run's head, its services, tests and elements, and on each of these
// holders its comments, requirements and coverage listings. Everything a
// page, a JUnit suite or a summary needs, and nothing kept after the call:
// the views point into the parser's buffers.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace html {

using Attributes = std::vector<std::pair<std::string_view, std::string_view>>;

// Who holds a comment, a requirement or a listing.
enum class Level { kRun, kService, kTest, kElement };

struct Holder {
  Level level = Level::kRun;
  std::string_view service, test, element;
  std::uint32_t service_number = 0;  // 1 for the first SERVICE
  std::uint32_t test_number = 0;     // 1 for the first TEST of its service
};

struct Requirement {
  std::string_view name, status;
  Attributes attributes;  // NAME and VALUE of its ATTRIBUTE children
};

struct CoverageLine {
  std::string_view code;
  std::int64_t covered = 0, branches = 0;
};

struct Listing {
  std::string_view module;
  const std::vector<CoverageLine>* lines = nullptr;
};

struct Service {
  std::string_view name, type, status;
  std::int64_t passed = 0, failed = 0, tests = 0;  // NB_VALID, NB_INVALID, NB_TEST
  std::uint32_t number = 0;
};

struct Test {
  std::string_view name, status;
  std::uint32_t number = 0;
};

class ReportEvents {
 public:
  virtual ~ReportEvents() = default;
  // The RUN element's attributes.
  virtual void run(const Attributes& attributes) = 0;
  // Direct children of RUN that are not services or notes: REPORT_INFO,
  // ENV_INFO and the typed entries (HOST, COMPILER...).
  virtual void run_entry(std::string_view element, const Attributes& attributes) = 0;
  virtual void comment(const Holder& holder, std::string_view text) = 0;
  virtual void requirement(const Holder& holder, const Requirement& requirement) = 0;
  virtual void listing(const Holder& holder, const Listing& listing) = 0;
  virtual void service_start(const Service& service) = 0;
  virtual void service_end(const Service& service) = 0;
  virtual void test_start(const Service& service, const Test& test) = 0;
  virtual void test_end(const Service& service, const Test& test) = 0;
  virtual void element(const Holder& holder, std::string_view status) = 0;
  virtual void element_end(const Holder& holder, std::string_view status) = 0;
  virtual void run_end() = 0;
};

}  // namespace html
