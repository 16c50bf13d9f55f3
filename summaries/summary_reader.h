#pragma once
// A report's summary read back for the campaign index: its head and its
// requirements; the lists of tests are not read. A summary may come from
// anyone, so what it says is checked before any of it is used: counts are
// whole numbers within 63 bits whose parts add up, links are relative
// paths that stay inside the campaign, and texts are made valid text.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "summaries/service_page_runs.h"

namespace html {

// A test of a report by its place: its service's and its own numbers, and
// their names.
struct TestPlace {
  std::uint32_t service = 0, test = 0;
  std::string service_name, test_name;
};

struct SummaryHead {
  std::string report, label, page, name, status, error;
  std::int64_t tests = 0, passed = 0, failed = 0;
  std::int64_t tests_found = 0, failed_found = 0;
  // Empty in summaries of version 1.
  ServicePageRuns service_pages;
  std::vector<std::string> run_requirements;
  std::vector<std::pair<std::uint32_t, std::vector<std::string>>> service_requirements;

  // The page that holds service `number`, relative to the summary's
  // directory, and a test's entry on it ("a.pages/services-2.html#s7-t3").
  const std::string& service_page(std::uint32_t number) const;
  std::string test_link(std::uint32_t service, std::uint32_t test) const;
};

struct SummaryRequirement {
  std::string name, page;
  bool ko = false;
  std::int64_t covering = 0, failing = 0;
  std::vector<TestPlace> first_failing;  // the first few failing tests
};

// How much of a summary its head and requirements may take.
inline constexpr std::uint64_t kSummaryHeadBytes = std::uint64_t{64} << 20;

// False with `error` set when the file cannot be read, is no summary or
// says what cannot be; `on_requirement` is then never called. Otherwise
// `on_requirement` hears every requirement, in the file's order.
// `service_requirements` is filled only when asked for: it grows with the
// report's services.
bool read_summary(const std::string& file, SummaryHead& head,
                  const std::function<void(const SummaryRequirement&)>& on_requirement, std::string& error,
                  bool with_service_requirements = false);

// A page a summary links to: a relative path of plain names, ending in
// .html, that climbs no directory ("a.html", "a.pages/requirements-2.html").
bool is_campaign_page(std::string_view path);

}  // namespace html
