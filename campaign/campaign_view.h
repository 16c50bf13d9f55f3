#pragma once
// What the campaign index says beyond its reports: the campaign's
// requirements set against the project's list (the coverage section,
// requirements.csv and requirements.json, the --fail-on gate), what changed
// since an earlier campaign (the changes section and changes.csv) and the
// traceability matrix (trace.csv, trace.json). It is fed from the summaries
// as the index reads them, one at a time; an earlier campaign is known by
// its summaries alone, and the test lists of one report's two summaries are
// the most it holds at once.

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "campaign/baseline_campaign.h"
#include "campaign/campaign_changes.h"
#include "campaign/changes_section.h"
#include "campaign/coverage_section.h"
#include "campaign/requirement_coverage.h"
#include "campaign/trace_files.h"
#include "history/campaign_history.h"
#include "requirements/requirement_list.h"
#include "web/output_file.h"

namespace html {

class CampaignView {
 public:
  // Both may be null: then the requirements are those the tests name, and
  // nothing is compared. `all_requirement_changes`: the changes section
  // names requirements no list holds too (with a list it names listed
  // ones only).
  CampaignView(const RequirementList* list, const BaselineCampaign* baseline, bool all_requirement_changes = false);

  // A report of the campaign, as its summary was read; `to_pages` leads from
  // the index to the summary's directory.
  // `recorded`: the tests its pass kept, when it was rendered by this run.
  void report(const std::string& label, const std::string& summary_file, bool readable, const std::string& to_pages,
              const RecordedRange& recorded = {});
  // One of its requirements, with the link to its entry in its pages and
  // its first failing tests.
  void requirement(const std::string& label, const std::string& href, const std::string& name, long covering,
                   long failing, bool failed, std::vector<TestLink> first_failing = {});

  // After the last report: compares with the baseline (changes.csv) and
  // writes requirements.csv, requirements.json, trace.csv and trace.json
  // into `directory`. False after a message when a file cannot be written
  // or a summary read.
  bool finish(const std::string& directory);

  bool with_list() const { return list_ != nullptr; }
  bool compared() const { return compared_; }
  // The index's one line on the list ("All 190 listed requirements are
  // verified." ...); empty without a list.
  std::string coverage() const;
  // With a list: every listed requirement verified.
  bool coverage_verified() const;
  // The sections for the index: the coverage (with a list), what changed
  // (with a baseline); empty when there is nothing to say.
  std::string coverage_section(const TraceLink& trace_link, const RecordCell& record = {}) const;
  std::string changes_section() const;

  // What the history keeps of the campaign: its readable reports with their
  // summaries, its requirements, and its figures beyond the index's.
  const std::vector<TracedReport>& reports() const { return reports_; }
  const CoverageTally& tally() const { return tally_; }
  void add_figures(CampaignFigures& figures) const;
  // The tests newly failing: how many, and the first ones named
  // "report: service / test".
  long newly_failing(std::vector<std::string>& first) const;

  // One line per gated list that is not empty.
  std::vector<std::string> gate(const std::vector<RequirementStatus>& gated) const {
    return gate_failures(tally_, gated);
  }

 private:
  std::string status_before(const std::string& key) const;
  void keep(Change change, const std::string& to_pages, const std::string& to_baseline, OutputFile& csv);
  // From the index to the directory of a summary of the baseline, when its
  // page is still there ("" when not).
  std::string to_baseline_page(const std::string& summary, const std::string& link) const;

  const RequirementList* list_;
  const BaselineCampaign* baseline_;
  bool all_requirement_changes_;
  std::string directory_;
  CoverageTally tally_;
  std::unordered_set<std::string> listed_keys_;
  std::vector<TracedReport> reports_;  // the readable ones
  ChangesShown changes_;
  bool compared_ = false;
};

}  // namespace html
