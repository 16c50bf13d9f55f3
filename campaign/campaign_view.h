#pragma once
// What the campaign index says beyond its reports: the campaign's
// requirements set against the project's list (the coverage section,
// requirements.csv and requirements.json, the --fail-on gate) and what
// changed since an earlier campaign (the changes section and changes.csv).
// It is fed from the summaries as the index reads them, one at a time; an
// earlier campaign is known by its summaries alone, and the test lists of
// one report's two summaries are the most it holds at once.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "campaign/baseline_campaign.h"
#include "campaign/campaign_changes.h"
#include "campaign/requirement_coverage.h"
#include "requirements/requirement_list.h"
#include "web/output_file.h"

namespace html {

class CampaignView {
 public:
  // Both may be null: then the requirements are those the tests name, and
  // nothing is compared.
  CampaignView(const RequirementList* list, const BaselineCampaign* baseline);

  // A report of the campaign, as its summary was read.
  void report(const std::string& label, const std::string& summary_file, bool readable);
  // One of its requirements, with the link to its entry in its pages.
  void requirement(const std::string& label, const std::string& href, const std::string& name, long covering,
                   long failing, bool failed);

  // After the last report: compares with the baseline (changes.csv) and
  // writes requirements.csv and requirements.json into `directory`. False
  // after a message when a file cannot be written or a summary read.
  bool finish(const std::string& directory);

  // The sections above the reports table, and links to them for the
  // index's navigation; both empty when there is nothing to say.
  std::string nav_links() const;
  std::string sections() const;

  // One line per gated list that is not empty.
  std::vector<std::string> gate(const std::vector<RequirementStatus>& gated) const {
    return gate_failures(tally_, gated);
  }

 private:
  struct Kept {
    long count = 0;
    std::vector<Change> first;  // the first ones, for the index
  };
  std::string status_before(const std::string& key) const;
  void keep(const Change& change, OutputFile& csv);
  std::string coverage_section() const;
  std::string changes_section() const;

  const RequirementList* list_;
  const BaselineCampaign* baseline_;
  CoverageTally tally_;
  std::unordered_set<std::string> listed_keys_;
  std::vector<std::pair<std::string, std::string>> reports_;  // label, summary file (readable ones)
  std::array<Kept, kChangeKinds> changes_;
  bool compared_ = false;
};

}  // namespace html
