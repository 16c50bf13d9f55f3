/*
 * Prepares and finishes the campaign side of a run that writes an index. campaign_inputs parses
 * the gate and reads the requirement list and the baseline, refusing with a message before
 * anything is written. open_history then opens the history and, when there is no baseline, takes
 * one from it. finish_index runs last: it finishes the view, stores the campaign in a writable
 * history, and writes the index, history.csv and the manifest. It then applies the gate and
 * returns 1 on any failure, otherwise 3 when the gate finds something, otherwise 0.
 * plan_campaign_files lists these outputs so they can be checked beforehand.
 */
#include "companion/campaign_run.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "campaign/history_record.h"
#include "history/history_csv.h"
#include "web/messages.h"

namespace fs = std::filesystem;

namespace html {
namespace {

// Now, in UTC, as ISO 8601 writes it: "2026-12-13T17:50:00Z".
std::string utc_now() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  // gmtime_r fills the caller's struct rather than a shared one, and the broken-down time is UTC,
  // which matches the trailing Z.
  gmtime_r(&now, &parts);
  // With a four-digit year the format yields twenty characters, well inside the buffer.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace

std::optional<CampaignInputs> campaign_inputs(const Options& options) {
  CampaignInputs inputs;
  std::string error;
  auto refuse = [&](const std::string& message) {
    say(message);
    return std::nullopt;
  };
  if (!options.fail_on.empty()) {
    std::optional<FailOn> gate = parse_fail_on(options.fail_on, error);
    if (!gate) return refuse(error);
    inputs.gate = std::move(*gate);
    // A gate on what its input alone makes would always pass.
    for (RequirementStatus status : inputs.gate.lists) {
      if ((status == RequirementStatus::Missing || status == RequirementStatus::Unknown) &&
          options.requirements_file.empty()) {
        //: %1 is the gate's word (missing or unknown), not to be translated.
        return refuse(fill(translate("messages", "--fail-on %1 needs --requirements FILE"), {status_word(status)}));
      }
    }
    // Newly failing needs an earlier campaign, and either a baseline directory or the history can
    // supply one.
    if (inputs.gate.newly_failing && options.baseline_dirs.empty() && options.history_file.empty()) {
      return refuse(translate("messages", "--fail-on newly-failing needs --baseline DIR or --history FILE"));
    }
    if (inputs.gate.flaky && options.history_file.empty()) {
      return refuse(translate("messages", "--fail-on flaky needs --history FILE"));
    }
  }
  if (!options.requirements_file.empty()) {
    inputs.list = read_requirement_list(options.requirements_file, options.requirement_column, error);
    if (!inputs.list) return refuse(error);
    // Warnings do not refuse the list: each is said and the run goes on.
    for (const std::string& warning : inputs.list->warnings) {
      //: %1 is what a requirement list says of itself.
      say(fill(translate("messages", "warning: %1"), {warning}));
    }
    inputs.files.push_back(options.requirements_file);
  }
  if (!options.baseline_dirs.empty()) {
    for (const std::string& directory : options.baseline_dirs) {
      std::error_code same;
      // With an error code, equivalent returns false when the paths cannot be compared, for
      // example when one does not exist yet, so such a directory passes here and load_baseline
      // judges it.
      if (fs::equivalent(directory, options.output_dir, same)) {
        return refuse(directory + ": " +
                      translate("messages",
                                "the baseline cannot be the output directory, whose summaries this run replaces"));
      }
    }
    inputs.baseline = load_baseline(options.baseline_dirs, error);
    if (!inputs.baseline) return refuse(error);
    // Each baseline summary joins the files read, after the requirement list.
    for (const auto& [label, file] : inputs.baseline->summaries) inputs.files.push_back(file);
  }
  return inputs;
}

bool open_history(const Options& options, CampaignInputs& inputs) {
  if (options.history_file.empty()) return true;
  std::string error;
  HistoryRefusal refusal = HistoryRefusal::None;
  inputs.history = CampaignHistory::open(options.history_file, refusal, error);
  if (!inputs.history) {
    // A file that is no history is refused untouched; one that cannot be
    // used now costs this campaign its place in it, not its pages.
    say(error);
    if (refusal == HistoryRefusal::Refused) return false;
    // The history stays null, so finish_index neither records into it nor writes history.csv, but
    // the run still ends with status 1.
    inputs.history_failed = true;
    return true;
  }
  // A read-only history stays open: it may still supply the baseline below, and history.csv is
  // written from it, but finish_index records nothing into it.
  if (inputs.history->read_only()) {
    say(fill(translate("messages", "the history %1 cannot be written; this campaign is not stored in it"),
             {options.history_file}));
    inputs.history_failed = true;
  }
  // Without --baseline, the history's last campaign is the one compared with.
  if (!inputs.baseline) {
    inputs.baseline = history_baseline(*inputs.history, error);
    // A null baseline with an empty error passes silently; only an error that is set marks the
    // history as failed.
    if (!inputs.baseline && !error.empty()) {
      say(error);
      inputs.history_failed = true;
    }
  }
  return true;
}

void plan_campaign_files(const Options& options, OutputPlan& plan) {
  for (std::string_view name : kCampaignFiles) plan.files.push_back(fs::path(options.output_dir) / name);
  plan.folders.push_back(fs::path(options.output_dir) / kCampaignPages);
  // The history is read and written: no other output, nor an input, may be it.
  if (!options.history_file.empty()) plan.files.push_back(options.history_file);
}

int finish_index(IndexWriter& index, CampaignView& view, const Options& options, CampaignInputs& inputs,
                 const std::vector<CampaignSummary>& summaries, bool all_ok) {
  if (!view.finish(options.output_dir)) all_ok = false;
  HistoryFacts facts;
  if (inputs.history_failed) all_ok = false;
  if (inputs.history && !inputs.history->read_only()) {
    CampaignFigures figures;
    figures.time = utc_now();
    figures.name = options.campaign_name.empty() ? figures.time : options.campaign_name;
    index.add_figures(figures);
    std::string error;
    if (!record_campaign(*inputs.history, figures, view, index.shown_failed(), options.trend_campaigns, facts,
                         error)) {
      say(error);
      all_ok = false;
    }
    // facts is a local that only record_campaign fills; the index keeps a pointer to it, so
    // set_history must come before index.write while facts is still alive.
    index.set_history(&facts);
  }
  if (!index.write()) all_ok = false;
  if (inputs.history) {
    std::string error;
    if (!write_history_csv(*inputs.history, fs::path(options.output_dir) / kHistoryCsv, error)) {
      if (!error.empty()) say(error);
      all_ok = false;
    }
  }
  if (!write_manifest(options.output_dir, summaries)) all_ok = false;

  std::vector<std::string> failures = view.gate(inputs.gate.lists);
  if (inputs.gate.newly_failing) {
    std::vector<std::string> first;
    const long count = view.newly_failing(first);
    if (count > 0) failures.push_back(newly_failing_line(count, first));
  }
  // The flaky gate reads facts.stored, so whether it can trip depends on record_campaign having
  // run and stored this campaign.
  if (inputs.gate.flaky && facts.stored && facts.flaky_new > 0) {
    failures.push_back(flaky_line(static_cast<long>(facts.flaky_new), facts.first_new_flaky));
  }
  for (const std::string& line : failures) say(line);
  // Output failures take status 1 over the gate's 3, but the gate's lines have already been said.
  if (!all_ok) return 1;
  return failures.empty() ? 0 : 3;
}

}  // namespace html
