/*
 * Builds a BaselineCampaign in one of two ways. The first reads every summary that each given
 * directory lists, gathering report labels and requirement statuses, and leaves tests_of empty so
 * that each report's tests are later read from its summary file. The second takes a history's last
 * campaign: its reports are entered with empty file names, its requirements come from the history,
 * and tests_of reads one report's tests from the history by campaign id. Either way, a failed read
 * gives nothing, with `error` set.
 */
#include "campaign/baseline_campaign.h"

#include "history/campaign_history.h"
#include "requirements/requirement_list.h"
#include "summaries/campaign_directory.h"
#include "summaries/summary_reader.h"
#include "web/messages.h"

namespace html {

std::optional<BaselineCampaign> load_baseline(const std::vector<std::string>& directories, std::string& error) {
  BaselineCampaign baseline;
  baseline.directories = directories;
  // Lets a label that comes twice within one directory pass, but refuses the same label in two
  // different directories.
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
            // Requirements are merged across all summaries by normalized key. The first spelling
            // seen is kept as the name, and `failed` can only turn on: one summary marking it ko,
            // or counting a failing test for it, makes it failed.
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
      // The label is the directory listing's own label when it has one, else the summary's label,
      // else its page.
      const std::string label = !campaign_label.empty() ? campaign_label : head.label.empty() ? head.page : head.label;
      auto [place, added] = directory_of.try_emplace(label, directory);
      if (!added && place->second != directory) {
        //: %1 is the report, %2 and %3 the two directories.
        error = fill(translate("messages", "report %1 is in two baselines, %2 and %3"),
                     {label, place->second, directory});
        return std::nullopt;
      }
      // emplace keeps the first file for a label, so a later summary with the same label in the
      // same directory is ignored.
      baseline.summaries.emplace(label, file);
    }
  }
  return baseline;
}

std::optional<BaselineCampaign> history_baseline(CampaignHistory& history, std::string& error) {
  // Cleared so that a history holding no campaign can be told from a read failure by `error` being
  // empty.
  error.clear();
  const std::optional<StoredCampaign> last = history.last_campaign(error);
  if (!last) return std::nullopt;
  BaselineCampaign baseline;
  baseline.history_campaign = last->figures.name;
  baseline.history_file = history.file();
  std::vector<std::string> labels;
  if (!history.reports_of(last->id, labels, error)) return std::nullopt;
  // The empty file name is what finish takes as the sign to read this report's tests through
  // tests_of.
  for (const std::string& label : labels) baseline.summaries.emplace(label, std::string());
  const bool read = history.requirements_of(
      last->id,
      [&](std::string_view key, std::string_view name, RecordedStatus status) {
        // A requirement the list held and no test named was missing; what
        // the list makes of the others is the list's today.
        if (status == RecordedStatus::Missing) return;
        // A later record for the same key replaces the earlier name and status.
        BaselineCampaign::Named& named = baseline.requirements[std::string(key)];
        named.name = name;
        named.failed = status == RecordedStatus::Failing;
      },
      error);
  if (!read) return std::nullopt;
  const std::int64_t campaign = last->id;
  // The history is captured by reference, which is why it must outlive the baseline; the campaign
  // id is captured by value.
  baseline.tests_of = [&history, campaign](const std::string& label, std::vector<TestOutcome>& tests,
                                           std::string& problem) {
    // Cleared first because callers reuse one vector across reports.
    tests.clear();
    return history.tests_of(
        campaign, label,
        [&](std::string_view service, std::string_view test, bool passed) {
          tests.push_back({std::string(service), std::string(test), passed, {}});
        },
        problem);
  };
  return baseline;
}

}  // namespace html
