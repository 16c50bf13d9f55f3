#pragma once
// An earlier campaign that this one is compared with, known by its
// summaries alone: the campaign directories that an earlier run or --merge
// wrote (several for a campaign rendered in parts), each report by its
// label with its summary, and every requirement the earlier campaign named.

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace html {

struct BaselineCampaign {
  std::vector<std::string> directories;
  std::map<std::string, std::string> summaries;  // report label -> summary file
  struct Named {
    std::string name;
    bool failed = false;
  };
  std::unordered_map<std::string, Named> requirements;  // by matching key
};

// Nothing, and `error` naming the directory or the summary, when one cannot
// be read, holds no summary, or names a report that another one names too.
std::optional<BaselineCampaign> load_baseline(const std::vector<std::string>& directories, std::string& error);

}  // namespace html
