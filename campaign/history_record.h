#pragma once
// This run's campaign in the history, and what the index then says of the
// campaigns before it: the trends, since when each shown failed test has
// failed, the flaky tests, and each listed requirement's record. The tests
// are streamed from the summaries into the history's transaction, never
// held; only the failed tests the index shows are looked for.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "history/campaign_history.h"

namespace html {

class CampaignView;

// A failed test the index shows: its report's label and its numbers.
using ShownTest = std::tuple<std::string, std::uint32_t, std::uint32_t>;

struct FailingSince {
  std::string campaign;       // the first campaign of its failing run
  std::int64_t campaigns = 0;  // how many campaigns that run has lasted, this one included
};

struct HistoryFacts {
  CampaignHistory* history = nullptr;
  std::string file;
  bool stored = false;                   // this campaign is in the history
  std::int64_t campaign = 0;             // its id there, when stored
  std::vector<StoredCampaign> trends;    // the last ones, this campaign last
  std::map<ShownTest, FailingSince> since;
  std::vector<FlakyTest> flaky;          // the first ones
  std::int64_t flaky_total = 0, flaky_new = 0;
  std::vector<std::string> first_new_flaky;  // "report: service / test"
};

// How many campaigns the trends draw unless told, and how many flaky
// tests the index lists.
inline constexpr std::int64_t kTrendCampaigns = 30;
inline constexpr std::size_t kFlakyShown = 300;

// Appends the campaign the view saw, with `figures` (its name and time,
// the index's counts), then reads back the facts. False with `error` when
// it could not be stored: `facts` then has the trends of the campaigns
// before it, with this one drawn last, and nothing else.
bool record_campaign(CampaignHistory& history, const CampaignFigures& figures, const CampaignView& view,
                     const std::set<ShownTest>& shown_failed, std::int64_t trend_campaigns, HistoryFacts& facts,
                     std::string& error);

}  // namespace html
