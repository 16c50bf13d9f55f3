#pragma once
// What changed since the campaign compared with, on the index: the counts,
// the regressions (tests newly failing) first and open, the other lists
// folded; each row links to the test now and, while its page is still
// there, to the test in the earlier campaign.

#include <array>
#include <string>
#include <vector>

#include "campaign/campaign_changes.h"

namespace html {

// The first changes of each kind, with every link made from the index.
struct ChangesShown {
  struct Kind {
    long count = 0;
    std::vector<Change> first;  // link_before and link_after relative to the index
  };
  std::array<Kind, kChangeKinds> kinds;
  std::vector<std::string> baseline_directories;
  // Or the campaign of a history compared with.
  std::string history_campaign, history_file;
};

// How many of each kind the index keeps to show.
inline constexpr std::size_t kChangesShown = 300;

std::string changes_section(const ChangesShown& changes);

}  // namespace html
