#pragma once
// Which page holds each service, kept by page rather than by service: the
// services of one class (failing, passed) go on their pages in the
// report's order, so a service is on the page of the last start at or
// before it. A report of hundreds of thousands of services keeps an entry
// for each of its pages only.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace html {

class ServicePageIndex {
 public:
  // Service `index` (from 0) of its class starts on `page`; called in the
  // report's order within each class, the pages never going back.
  void place(bool ko, std::uint32_t index, std::uint32_t page) {
    std::vector<Start>& starts = starts_[ko ? 1 : 0];
    if (starts.empty() || starts.back().page != page) starts.push_back({index, page});
  }
  // The page where service `index` of the class starts: 0 (the first page)
  // when none was placed.
  std::uint32_t page(bool ko, std::uint32_t index) const {
    const std::vector<Start>& starts = starts_[ko ? 1 : 0];
    auto after = std::upper_bound(starts.begin(), starts.end(), index,
                                  [](std::uint32_t value, const Start& start) { return value < start.index; });
    return after == starts.begin() ? 0 : std::prev(after)->page;
  }

 private:
  struct Start {
    std::uint32_t index, page;
  };
  std::vector<Start> starts_[2];  // passed, failing
};

}  // namespace html
