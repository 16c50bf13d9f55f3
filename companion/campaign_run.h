#pragma once
// What every run that writes an index does around its reports: before
// them, read what the index is set against (the requirement list, the
// baseline, the history, the gate's words), so that any of them that cannot
// serve ends the run with status 2 before a file is written; after them,
// the campaign's files, the history's new campaign, the index and the gate.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "campaign/baseline_campaign.h"
#include "campaign/campaign_gate.h"
#include "campaign/campaign_view.h"
#include "campaign/index_writer.h"
#include "companion/command_line.h"
#include "companion/output_plan.h"
#include "history/campaign_history.h"
#include "requirements/requirement_list.h"
#include "summaries/campaign_directory.h"

namespace html {

struct CampaignInputs {
  std::optional<RequirementList> list;
  std::unique_ptr<CampaignHistory> history;  // before the baseline it may give
  std::optional<BaselineCampaign> baseline;
  FailOn gate;
  std::vector<std::string> files;  // every file read: the list, the baseline's summaries
  bool history_failed = false;     // opened or read it could not be: status 1, pages written
};

// Nothing after a message when one of them cannot serve (status 2). The
// history is not opened yet: that writes.
std::optional<CampaignInputs> campaign_inputs(const Options& options);

// Once the outputs are checked: the history, created when absent, and the
// baseline it gives when none is. False after a message when the file is no
// history (status 2, the file untouched); one that cannot be used now is
// said, and costs the run status 1 only.
bool open_history(const Options& options, CampaignInputs& inputs);

// The campaign's own files, planned; the history among them.
void plan_campaign_files(const Options& options, OutputPlan& plan);

// The index's last steps: the coverage, changes and trace files, the
// history's campaign, the index itself, history.csv, the manifest, then the
// gate. Status 1 (a report or a file failed, the campaign not stored) comes
// before status 3 (the gate).
int finish_index(IndexWriter& index, CampaignView& view, const Options& options, CampaignInputs& inputs,
                 const std::vector<CampaignSummary>& summaries, bool all_ok);

}  // namespace html
