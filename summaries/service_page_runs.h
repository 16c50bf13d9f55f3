#pragma once
// The pages of a report's services as its summary lists them: runs of
// consecutive services on one page, each by its first service. Failing
// services go on other pages than passed ones, so a report of many
// services starts a run at almost every service, on a few hundred pages:
// each page is kept once and a run holds its number.

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace html {

class ServicePageRuns {
 public:
  // A run whose first service and page come next.
  void start() { runs_.push_back({0, 0}); }
  std::uint32_t& last_first() { return runs_.back().first; }
  void set_last_page(const std::string& page) {
    if (pages_.empty()) pages_.emplace_back();
    auto [found, added] = ids_.try_emplace(page, static_cast<std::uint32_t>(pages_.size()));
    if (added) pages_.push_back(page);
    runs_.back().page = found->second;
  }

  std::size_t size() const { return runs_.size(); }
  bool empty() const { return runs_.empty(); }
  std::uint32_t first(std::size_t run) const { return runs_[run].first; }
  // Empty for a run that named no page.
  const std::string& page(std::size_t run) const {
    static const std::string kNone;
    return runs_[run].page == 0 ? kNone : pages_[runs_[run].page];
  }
  // The page of the last run that starts at or before service `number`;
  // `before` when none does.
  const std::string& page_of(std::uint32_t number, const std::string& before) const {
    auto after = std::upper_bound(runs_.begin(), runs_.end(), number,
                                  [](std::uint32_t wanted, const Run& run) { return wanted < run.first; });
    return after == runs_.begin() ? before : page(static_cast<std::size_t>(after - runs_.begin() - 1));
  }

 private:
  struct Run {
    std::uint32_t first, page;  // page: its index in pages_, 0 for none
  };
  std::vector<Run> runs_;
  std::vector<std::string> pages_;
  std::unordered_map<std::string, std::uint32_t> ids_;
};

}  // namespace html
