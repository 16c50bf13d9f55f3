#include "campaign/baseline_campaign.h"

#include "campaign/campaign_directory.h"
#include "campaign/summary_reader.h"
#include "requirements/requirement_list.h"
#include "web/messages.h"

namespace html {

std::optional<BaselineCampaign> load_baseline(const std::vector<std::string>& directories, std::string& error) {
  BaselineCampaign baseline;
  baseline.directories = directories;
  std::map<std::string, std::string> directory_of;  // report label -> the directory that gave it
  for (const std::string& directory : directories) {
    const std::optional<std::vector<CampaignSummary>> files = campaign_summaries(directory, error);
    if (!files) return std::nullopt;
    for (const auto& [file, campaign_label] : *files) {
      SummaryHead head;
      std::string problem;
      const bool read = read_summary(
          file, head,
          [&](const SummaryRequirement& requirement) {
            auto [named, added] = baseline.requirements.try_emplace(normalize_requirement_name(requirement.name));
            if (added) named->second.name = requirement.name;
            named->second.failed = named->second.failed || requirement.ko || requirement.failing > 0;
          },
          problem);
      if (!read) {
        error = file + ": " + problem;
        return std::nullopt;
      }
      // A report that could not be read then has no tests to compare.
      if (!head.error.empty()) continue;
      const std::string label = !campaign_label.empty() ? campaign_label : head.label.empty() ? head.page : head.label;
      auto [place, added] = directory_of.try_emplace(label, directory);
      if (!added && place->second != directory) {
        //: %1 is the report, %2 and %3 the two directories.
        error = fill(translate("messages", "report %1 is in two baselines, %2 and %3"),
                     {label, place->second, directory});
        return std::nullopt;
      }
      baseline.summaries.emplace(label, file);
    }
  }
  return baseline;
}

}  // namespace html
