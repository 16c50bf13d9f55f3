/*
 * Gathers the campaign's readable reports and its requirement figures as the index reads each
 * summary, then writes every output file in finish. Requirements go into a CoverageTally, and
 * listed_keys_ holds the list's keys so that listed requirements can be told from unlisted ones.
 * With a baseline, finish compares each report's two test lists in turn: every change goes to
 * changes.csv, and only counts and the first few changes of each kind are kept for the page. The
 * changes section, figures and gate names depend on finish having run.
 */
#include "campaign/campaign_view.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "campaign/campaign_gate.h"
#include "summaries/summary_tests.h"
#include "web/markup.h"
#include "web/messages.h"

namespace fs = std::filesystem;

namespace html {

CampaignView::CampaignView(const RequirementList* list, const BaselineCampaign* baseline,
                           bool all_requirement_changes)
    : list_(list), baseline_(baseline), all_requirement_changes_(all_requirement_changes), tally_(list) {
  if (baseline != nullptr) {
    changes_.baseline_directories = baseline->directories;
    changes_.history_campaign = baseline->history_campaign;
    changes_.history_file = baseline->history_file;
  }
  if (list == nullptr) return;
  // Keys are stored as the list gives them; the lookups below use normalized names and requirement
  // keys.
  for (const ListedRequirement& listed : list->requirements) listed_keys_.insert(listed.key);
}

void CampaignView::report(const std::string& label, const std::string& summary_file, bool readable,
                          const std::string& to_pages, const RecordedRange& recorded) {
  // Unreadable reports are dropped here, so they never reach the trace files or the comparison.
  if (readable) reports_.push_back({label, summary_file, to_pages, recorded});
}

void CampaignView::requirement(const std::string& label, const std::string& href, const std::string& name,
                               long covering, long failing, bool failed, std::vector<TestLink> first_failing) {
  tally_.add(name, {label, href, covering, failing, failed, std::move(first_failing)});
}

// The earlier status is judged against the current list. A key absent from the baseline is
// "missing" if it is listed now and empty otherwise. A key the baseline knows but a present list
// does not name is "unknown". Otherwise it is failing or passed by the baseline's flag.
std::string CampaignView::status_before(const std::string& key) const {
  const auto named = baseline_->requirements.find(key);
  const bool listed = listed_keys_.contains(key);
  if (named == baseline_->requirements.end()) return listed ? status_word(RequirementStatus::Missing) : "";
  if (list_ != nullptr && !listed) return status_word(RequirementStatus::Unknown);
  return status_word(named->second.failed ? RequirementStatus::Failing : RequirementStatus::Passed);
}

std::string CampaignView::to_baseline_page(const std::string& summary, const std::string& link) const {
  // directory_ is set only by finish, so no link is made before it runs.
  if (link.empty() || directory_.empty()) return {};
  std::error_code error;
  const fs::path folder = fs::path(summary).parent_path();
  // The anchor never holds '#'; the page's name may.
  const std::string page = link.substr(0, link.rfind('#'));
  // Only a page that is still there is linked.
  if (!fs::is_regular_file(folder / page, error)) return {};
  // Both ends are made absolute and canonical so that proximate gives the path from the index
  // directory to the summary's folder; "." means the same folder, and then the link stands alone.
  const fs::path from = fs::weakly_canonical(fs::absolute(directory_), error);
  const fs::path to = fs::weakly_canonical(fs::absolute(folder), error);
  const std::string relative = fs::proximate(to, from, error).generic_string();
  if (error) return {};
  return (relative == "." ? std::string() : uri_escaped_path(relative) + "/") + escaped_link(link);
}

void CampaignView::keep(Change change, const std::string& to_pages, const std::string& to_baseline,
                        OutputFile& csv) {
  // Every change is written to the CSV, but only the first kChangesShown of each kind are kept,
  // and only those have their links rewritten.
  csv.write(changes_csv_row(change));
  ChangesShown::Kind& kept = changes_.kinds[static_cast<std::size_t>(change.kind)];
  ++kept.count;
  if (kept.first.size() >= kChangesShown) return;
  // The link is relative to the summary's directory; prefixing to_pages makes it relative to the
  // index.
  if (!change.link_after.empty()) change.link_after = to_pages + escaped_link(change.link_after);
  change.link_before = to_baseline_page(to_baseline, change.link_before);
  kept.first.push_back(std::move(change));
}

bool CampaignView::finish(const std::string& directory) {
  bool ok = true;
  directory_ = directory;
  const fs::path out(directory);
  // Each file is opened, written and committed; a failure marks the result false, but the
  // remaining files are still written.
  auto write_file = [&](const char* name, void (*write)(const CoverageTally&, const TextSink&)) {
    OutputFile file(out / name);
    if (!file.open()) {
      ok = false;
      return;
    }
    write(tally_, [&](std::string_view text) { file.write(text); });
    if (!file.commit()) ok = false;
  };
  write_file("requirements.csv", write_requirements_csv);
  write_file("requirements.json", write_requirements_json);
  const std::function<bool(const std::string&)> listed = [&](const std::string& name) {
    return listed_keys_.contains(normalize_requirement_name(name));
  };
  if (!write_trace_files(directory, reports_, list_ != nullptr ? &listed : nullptr)) ok = false;
  // Without a baseline, compared_ stays false and no changes.csv is written.
  if (baseline_ == nullptr) return ok;

  compared_ = true;
  OutputFile csv(out / "changes.csv");
  if (!csv.open()) return false;
  csv.write(changes_csv_header());
  std::set<std::string> seen;
  // Only one report's two lists are held at any time.
  std::vector<TestOutcome> before, after;
  for (const TracedReport& report : reports_) {
    seen.insert(report.label);
    const auto earlier = baseline_->summaries.find(report.label);
    // Used by keep to link pages of the earlier campaign; it is empty for a report from a history.
    const std::string baseline_summary = earlier == baseline_->summaries.end() ? "" : earlier->second;
    const ChangeSink sink = [&](const Change& change) { keep(change, report.to_pages, baseline_summary, csv); };
    if (earlier == baseline_->summaries.end()) {
      report_only_in(report.label, true, sink);
      continue;
    }
    std::string error;
    if (!read_summary_tests(report.summary_file, report.recorded, after, error)) {
      say(report.summary_file + ": " + error);
      ok = false;
    }
    // A baseline from a history names no summary: its tests come from it.
    const bool earlier_read = earlier->second.empty() && baseline_->tests_of
                                  ? baseline_->tests_of(report.label, before, error)
                                  : read_summary_tests(earlier->second, {}, before, error);
    if (!earlier_read) {
      say((earlier->second.empty() ? baseline_->history_file : earlier->second) + ": " + error);
      ok = false;
    }
    compare_tests(report.label, before, after, sink);
  }
  // Whole reports and requirements carry no test links, so no paths are needed.
  const ChangeSink plain = [&](const Change& change) { keep(change, "", "", csv); };
  // Reports only the baseline holds come out in the map's label order.
  for (const auto& [label, file] : baseline_->summaries) {
    if (!seen.contains(label)) report_only_in(label, false, plain);
  }
  // Requirements: every one either campaign or the list knows; with a list,
  // the listed ones only, unless all are asked for.
  auto shown = [&](const std::string& key) {
    return list_ == nullptr || all_requirement_changes_ || listed_keys_.contains(key);
  };
  std::set<std::string> compared;
  for (const CampaignRequirement* requirement : tally_.rows()) {
    // Recorded even when not shown, so that the loop below never treats a current requirement as
    // gone.
    compared.insert(requirement->key);
    if (!shown(requirement->key)) continue;
    compare_requirement(requirement->id, status_before(requirement->key),
                        status_word(requirement->status(tally_.with_list())), plain);
  }
  std::vector<std::pair<std::string, std::string>> gone;  // key, name
  for (const auto& [key, named] : baseline_->requirements) {
    if (!compared.contains(key) && shown(key)) gone.emplace_back(key, named.name);
  }
  // Sorting by key gives the baseline-only rows a fixed order; their new status is empty.
  std::sort(gone.begin(), gone.end());
  for (const auto& [key, name] : gone) compare_requirement(name, status_before(key), "", plain);
  // The CSV is committed only after all rows are written; any earlier failure still makes the
  // result false.
  return csv.commit() && ok;
}

std::string CampaignView::coverage() const {
  return list_ == nullptr ? std::string() : coverage_verdict(tally_.figures());
}

bool CampaignView::coverage_verified() const {
  const CoverageTally::Figures figures = tally_.figures();
  // An empty list is never verified: at least one listed requirement is needed, and all of them
  // must pass.
  return list_ != nullptr && figures.listed > 0 && figures.passed == figures.listed;
}

std::string CampaignView::coverage_section(const TraceLink& trace_link, const RecordCell& record) const {
  return list_ == nullptr ? std::string() : html::coverage_section(tally_, trace_link, record);
}

std::string CampaignView::changes_section() const { return compared_ ? html::changes_section(changes_) : ""; }

void CampaignView::add_figures(CampaignFigures& figures) const {
  figures.with_list = list_ != nullptr;
  if (figures.with_list) {
    const CoverageTally::Figures tallied = tally_.figures();
    auto count_of = [&](RequirementStatus status) { return tallied.by_status[static_cast<std::size_t>(status)]; };
    figures.listed = tallied.listed;
    figures.verified = tallied.passed;
    figures.failing = count_of(RequirementStatus::Failing);
    figures.missing = count_of(RequirementStatus::Missing);
    figures.unknown = count_of(RequirementStatus::Unknown);
  }
  figures.compared = compared_;
  if (compared_) {
    // These counts include every change, not only the ones kept for the page.
    auto count_of = [&](ChangeKind kind) { return changes_.kinds[static_cast<std::size_t>(kind)].count; };
    figures.newly_failing = count_of(ChangeKind::NewlyFailing);
    figures.fixed = count_of(ChangeKind::Fixed);
    figures.added = count_of(ChangeKind::Added);
    figures.removed = count_of(ChangeKind::Removed);
  }
}

long CampaignView::newly_failing(std::vector<std::string>& first) const {
  const ChangesShown::Kind& kind = changes_.kinds[static_cast<std::size_t>(ChangeKind::NewlyFailing)];
  for (const Change& change : kind.first) {
    // Names come only from the kept changes, so `first` never exceeds what was kept; the total
    // count is returned separately.
    if (first.size() >= kGateNamesShown) break;
    first.push_back(change.report + ": " + change.service + " / " + change.item);
  }
  return kind.count;
}

}  // namespace html
