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

namespace html {

struct SummaryHead {
  std::string report, label, page, name, status, error;
  std::int64_t tests = 0, passed = 0, failed = 0;
  std::int64_t tests_found = 0, failed_found = 0;
};

struct SummaryRequirement {
  std::string name, page;
  bool ko = false;
  std::int64_t covering = 0, failing = 0;
};

// How much of a summary its head and requirements may take.
inline constexpr std::uint64_t kSummaryHeadBytes = std::uint64_t{64} << 20;

// False with `error` set when the file cannot be read, is no summary or
// says what cannot be; `on_requirement` is then never called. Otherwise
// `on_requirement` hears every requirement, in the file's order.
bool read_summary(const std::string& file, SummaryHead& head,
                  const std::function<void(const SummaryRequirement&)>& on_requirement, std::string& error);

// A page a summary links to: a relative path of plain names, ending in
// .html, that climbs no directory ("a.html", "a.pages/requirements-2.html").
bool is_campaign_page(std::string_view path);

}  // namespace html
