#pragma once
// An earlier campaign that this one is compared with, known by its
// summaries alone: the campaign directories that an earlier run or --merge
// wrote (several for a campaign rendered in parts), each report by its
// label with its summary, and every requirement the earlier campaign named;
// or the last campaign of a history, each report's tests read from it.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "campaign/campaign_changes.h"

namespace html {

struct BaselineCampaign {
  std::vector<std::string> directories;
  std::map<std::string, std::string> summaries;  // report label -> summary file ("" from a history)
  struct Named {
    std::string name;
    bool failed = false;
  };
  std::unordered_map<std::string, Named> requirements;  // by matching key
  // A campaign of a history: its name and file, and the tests of one of
  // its reports, in order (the summaries name no file then).
  std::string history_campaign, history_file;
  std::function<bool(const std::string& label, std::vector<TestOutcome>& tests, std::string& error)> tests_of;
};

// Nothing, and `error` naming the directory or the summary, when one cannot
// be read, holds no summary, or names a report that another one names too.
std::optional<BaselineCampaign> load_baseline(const std::vector<std::string>& directories, std::string& error);

class CampaignHistory;
// The history's last campaign; nothing when it holds none (`error` empty)
// or cannot be read (`error` set). The history must outlive the baseline.
std::optional<BaselineCampaign> history_baseline(CampaignHistory& history, std::string& error);

}  // namespace html
