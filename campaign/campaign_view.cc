#include "campaign/campaign_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "campaign/summary_reader.h"
#include "campaign/summary_tests.h"
#include "pages/summary_format.h"
#include "web/labels.h"
#include "web/markup.h"
#include "web/messages.h"
#include "web/valid_text.h"

namespace fs = std::filesystem;

namespace html {
namespace {


// The index lists this many of each kind of change and of each list of
// requirements, and names the file that holds them all: a campaign of
// millions of tests must still give a page a browser opens.
constexpr std::size_t kShown = 300;
// A requirement named by many reports links this many of their entries.
constexpr std::size_t kLinksShown = 5;
// The room one list of the coverage section takes at most on the index (a
// list of changes half of it): the sections above the reports leave the
// index a page a browser opens.
constexpr std::size_t kSectionBytes = 384u << 10;

constexpr const char* kChangeKeys[kChangeKinds] = {"newly-failing", "fixed", "added", "removed", "requirement-changes"};
constexpr RequirementStatus kListOrder[] = {RequirementStatus::Missing, RequirementStatus::Failing,
                                            RequirementStatus::Unknown, RequirementStatus::Passed};

std::string status_key(RequirementStatus status) { return std::string("requirements-") + status_word(status); }

// A status as a badge: OK and passed green, KO, failing and missing red,
// unknown grey.
void append_status(std::string& out, std::string_view status) {
  if (status == "OK" || status == "KO") return append_badge(out, status);
  out += status == "passed" ? "<b class=\"ok\">" : status == "unknown" ? "<b class=\"other\">" : "<b class=\"ko\">";
  append_escaped(out, status);
  out += "</b>";
}

}  // namespace

CampaignView::CampaignView(const RequirementList* list, const BaselineCampaign* baseline)
    : list_(list), baseline_(baseline), tally_(list) {
  if (list == nullptr) return;
  for (const ListedRequirement& listed : list->requirements) listed_keys_.insert(listed.key);
}

void CampaignView::report(const std::string& label, const std::string& summary_file, bool readable) {
  if (readable) reports_.emplace_back(label, summary_file);
}

void CampaignView::requirement(const std::string& label, const std::string& href, const std::string& name,
                               long covering, long failing, bool failed) {
  tally_.add(name, {label, href, covering, failing, failed});
}

std::string CampaignView::status_before(const std::string& key) const {
  const auto named = baseline_->requirements.find(key);
  const bool listed = listed_keys_.contains(key);
  if (named == baseline_->requirements.end()) return listed ? status_word(RequirementStatus::Missing) : "";
  if (list_ != nullptr && !listed) return status_word(RequirementStatus::Unknown);
  return status_word(named->second.failed ? RequirementStatus::Failing : RequirementStatus::Passed);
}

void CampaignView::keep(const Change& change, OutputFile& csv) {
  Kept& kept = changes_[static_cast<std::size_t>(change.kind)];
  ++kept.count;
  if (kept.first.size() < kShown) kept.first.push_back(change);
  csv.write(changes_csv_row(change));
}

bool CampaignView::finish(const std::string& directory) {
  bool ok = true;
  const fs::path out(directory);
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
  if (baseline_ == nullptr) return ok;

  compared_ = true;
  OutputFile csv(out / "changes.csv");
  if (!csv.open()) return false;
  csv.write(changes_csv_header());
  const ChangeSink sink = [&](const Change& change) { keep(change, csv); };
  std::set<std::string> seen;
  std::vector<TestOutcome> before, after;
  for (const auto& [label, file] : reports_) {
    seen.insert(label);
    const auto earlier = baseline_->summaries.find(label);
    if (earlier == baseline_->summaries.end()) {
      report_only_in(label, true, sink);
      continue;
    }
    std::string error;
    for (const auto& [summary, tests] : {std::pair{file, &after}, std::pair{earlier->second, &before}}) {
      if (!read_summary_tests(summary, *tests, error)) {
        say(summary + ": " + error);
        ok = false;
      }
    }
    compare_tests(label, before, after, sink);
  }
  for (const auto& [label, file] : baseline_->summaries) {
    if (!seen.contains(label)) report_only_in(label, false, sink);
  }
  // Requirements: every one either campaign or the list knows.
  std::set<std::string> compared;
  for (const CampaignRequirement* requirement : tally_.rows()) {
    compared.insert(requirement->key);
    compare_requirement(requirement->id, status_before(requirement->key),
                        status_word(requirement->status(tally_.with_list())), sink);
  }
  std::vector<std::pair<std::string, std::string>> gone;  // key, name
  for (const auto& [key, named] : baseline_->requirements) {
    if (!compared.contains(key)) gone.emplace_back(key, named.name);
  }
  std::sort(gone.begin(), gone.end());
  for (const auto& [key, name] : gone) compare_requirement(name, status_before(key), "", sink);
  return csv.commit() && ok;
}

std::string CampaignView::nav_links() const {
  std::string links;
  if (compared_) links += "<a href=\"#changes\">" + std::string(label("changes")) + "</a>";
  if (list_ != nullptr) links += "<a href=\"#coverage\">" + std::string(label("requirement-coverage")) + "</a>";
  return links;
}

std::string CampaignView::sections() const {
  std::string out;
  if (compared_) out += changes_section();
  if (list_ != nullptr) out += coverage_section();
  return out;
}

std::string CampaignView::changes_section() const {
  std::string out = "<section id=\"changes\"><h2>";
  out += label("changes");
  out += "</h2><p class=\"byline\">";
  out += label("baseline");
  out += " <code>";
  for (std::size_t at = 0; at < baseline_->directories.size(); ++at) {
    if (at > 0) out += "</code>, <code>";
    append_escaped(out, cut_text(valid_text(baseline_->directories[at])));
  }
  out += "</code></p><dl class=\"figures\">";
  for (std::size_t kind = 0; kind < kChangeKinds; ++kind) {
    std::string value = "<a href=\"#changes-" + std::string(change_word(static_cast<ChangeKind>(kind))) + "\">" +
                        std::to_string(changes_[kind].count) + "</a>";
    append_figure(out, kind == 0 && changes_[kind].count > 0 ? "ko" : "", kChangeKeys[kind], value);
  }
  out += "</dl>";
  for (std::size_t kind = 0; kind < kChangeKinds; ++kind) {
    const Kept& kept = changes_[kind];
    out += "<h3 id=\"changes-" + std::string(change_word(static_cast<ChangeKind>(kind))) + "\">";
    out += label(kChangeKeys[kind]);
    out += " (" + std::to_string(kept.count) + ")</h3>";
    if (kept.count == 0) {
      append_none(out, "no-change");
      continue;
    }
    if (static_cast<ChangeKind>(kind) == ChangeKind::Requirement) {
      append_table_head(out, "changes", {"requirement", "before", "now"});
    } else {
      append_table_head(out, "changes", {"report-column", "service", "test", "before", "now"});
    }
    const std::size_t table_start = out.size();
    std::size_t shown = 0;
    for (const Change& change : kept.first) {
      // The index stays a page: past this room the rows are in the file.
      if (out.size() - table_start > kSectionBytes / 2) break;
      ++shown;
      out += "<tr>";
      if (change.kind != ChangeKind::Requirement) {
        for (const std::string* cell : {&change.report, &change.service}) {
          out += "<td>";
          append_shown(out, *cell, kShownNameBytes);
          out += "</td>";
        }
      }
      out += "<td>";
      if (change.item.empty()) {
        out += label(change.kind == ChangeKind::Added ? "new-report" : "gone-report");
      } else {
        append_shown(out, change.item, kShownNameBytes);
      }
      out += "</td>";
      for (const std::string* cell : {&change.before, &change.after}) {
        out += "<td>";
        if (!cell->empty()) append_status(out, *cell);
        out += "</td>";
      }
      out += "</tr>";
    }
    out += "</tbody></table></div>";
    if (static_cast<std::size_t>(kept.count) > shown) {
      out += "<p class=\"none\">" + std::string(label("first-shown")) + " <a href=\"changes.csv\">changes.csv</a></p>";
    }
  }
  return out + "</section>";
}

std::string CampaignView::coverage_section() const {
  const CoverageTally::Figures figures = tally_.figures();
  std::string out = "<section id=\"coverage\"><h2>";
  out += label("requirement-coverage");
  out += "</h2><dl class=\"figures\">";
  append_figure(out, "", "listed", std::to_string(figures.listed));
  append_figure(out, "", "covered-percent", percent_of(figures.covered, figures.listed));
  append_figure(out, "", "passed-percent", percent_of(figures.passed, figures.listed));
  for (RequirementStatus status : kListOrder) {
    const long count = figures.by_status[static_cast<std::size_t>(status)];
    const char* css = status == RequirementStatus::Passed ? "ok" : count > 0 ? "ko" : "";
    append_figure(out, css, status_key(status),
                  "<a href=\"#coverage-" + std::string(status_word(status)) + "\">" + std::to_string(count) + "</a>");
  }
  out += "</dl><p class=\"byline\"><a href=\"requirements.csv\">requirements.csv</a> "
         "<a href=\"requirements.json\">requirements.json</a></p>";
  const std::vector<const CampaignRequirement*> rows = tally_.rows();
  for (RequirementStatus status : kListOrder) {
    const long count = tally_.figures().by_status[static_cast<std::size_t>(status)];
    out += "<h3 id=\"coverage-" + std::string(status_word(status)) + "\">";
    out += label(status_key(status));
    out += " (" + std::to_string(count) + ")</h3>";
    if (count == 0) {
      append_none(out, "no-requirement");
      continue;
    }
    append_table_head(out, "coverage-list", {"requirement", "title", "#covering", "#failing", "covered-by"});
    std::size_t shown = 0;
    const std::size_t table_start = out.size();
    for (const CampaignRequirement* requirement : rows) {
      if (requirement->status(tally_.with_list()) != status) continue;
      if (shown == kShown || out.size() - table_start > kSectionBytes) break;
      ++shown;
      out += "<tr><th>";
      append_shown(out, requirement->id, kShownNameBytes);
      out += "</th><td>";
      append_shown(out, requirement->title, kShownNameBytes);
      out += "</td><td class=\"num\">" + std::to_string(requirement->covering) + "</td><td class=\"num\">" +
             std::to_string(requirement->failing) + "</td><td>";
      std::size_t links = 0;
      for (const RequirementUse& use : requirement->uses) {
        if (links++ == kLinksShown) {
          out += "<span class=\"page\">+" + std::to_string(requirement->uses.size() - kLinksShown) + "</span>";
          break;
        }
        out += use.failed || use.failing > 0 ? "<a class=\"ko\" href=\"" : "<a href=\"";
        append_escaped(out, use.href);
        out += "\">";
        append_shown(out, use.report, kShownNameBytes);
        out += "</a> ";
      }
      out += "</td></tr>";
    }
    out += "</tbody></table></div>";
    if (static_cast<std::size_t>(count) > shown) {
      out += "<p class=\"none\">" + std::string(label("first-shown")) +
             " <a href=\"requirements.csv\">requirements.csv</a></p>";
    }
  }
  return out + "</section>";
}

}  // namespace html
