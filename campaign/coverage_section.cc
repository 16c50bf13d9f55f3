/*
 * Renders the requirement coverage section of the index from a CoverageTally. It writes a verdict
 * line, the figures, a stacked bar and links to the requirement and trace files, then one list per
 * requirement status. coverage_section reads figures once and reuses them for the verdict, the bar
 * and each list's count. The list lambda walks tally.rows() once per status and keeps the
 * requirements whose status under tally.with_list() matches. Failing and missing lists are open;
 * unknown and passed follow folded. Rows link through the caller's TraceLink, and a record column
 * appears only when a RecordCell is given.
 */
#include "campaign/coverage_section.h"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include "web/labels.h"
#include "web/markup.h"
#include "web/messages.h"
#include "web/numbers.h"
#include "web/valid_text.h"

namespace html {
namespace {

// The index lists this many requirements of each kind at most, and names the
// file that holds them all: the index stays a page a browser opens.
constexpr std::size_t kShown = 300;
// The byte limit on one list's rows. It is checked before each row, together with the row limit
// kShown.
constexpr std::size_t kSectionBytes = 384u << 10;
// A requirement links this many reports, and this many failing tests.
constexpr std::size_t kReportsShown = 5;
constexpr std::size_t kTestsShown = 5;

// The folded lists, in the order they are written after failing and missing.
constexpr RequirementStatus kFolded[] = {RequirementStatus::Unknown, RequirementStatus::Passed};

// The label key of a status's list heading: requirements- followed by the status word.
std::string status_key(RequirementStatus status) { return std::string("requirements-") + status_word(status); }

}  // namespace

// Picks one of three sentences: all listed requirements passed, an empty list, or how many are not
// verified with the failing and missing counts. The first test needs listed above zero, so an
// empty list never reads as all verified.
std::string coverage_verdict(const CoverageTally::Figures& figures) {
  const long failing = figures.by_status[static_cast<std::size_t>(RequirementStatus::Failing)];
  const long missing = figures.by_status[static_cast<std::size_t>(RequirementStatus::Missing)];
  if (figures.listed > 0 && figures.passed == figures.listed) {
    //: %1 is how many requirements the list holds (one or more).
    return fill(translate("pages", "Every listed requirement is verified (%1)."), {shown_count(figures.listed)});
  }
  if (figures.listed == 0) return translate("pages", "The list names no requirement.");
  //: %1 of %2 listed requirements; %3 failing and %4 missing are the reasons.
  return fill(translate("pages", "%1 of %2 listed requirements are not verified: %3 failing, %4 missing."),
              {shown_count(figures.listed - figures.passed), shown_count(figures.listed), shown_count(failing),
               shown_count(missing)});
}

namespace {

// One part of the bar, wide in 5 % steps as the pass-rate bars are.
void append_bar_part(std::string& out, const char* css, long part, long whole) {
  // Nothing is drawn for an empty part or an empty whole, which also keeps the division below off
  // zero.
  if (part <= 0 || whole <= 0) return;
  // Rounds the share down to a multiple of five. For example, 7 of 40 is 17.5 %, giving 15. A part
  // under 5 % still shows at 5, and the value is capped at 100 before it forms the class name w
  // followed by the step.
  long step = static_cast<long>((static_cast<double>(part) * 100 / static_cast<double>(whole)) / 5) * 5;
  if (step == 0) step = 5;
  out += "<i class=\"";
  out += css;
  out += " w" + std::to_string(std::min(step, 100L)) + "\"></i>";
}

// The failing tests of a requirement, linked, the first few over its reports.
void append_failing_tests(std::string& out, const CampaignRequirement& requirement, const std::string& trace_href) {
  // shown counts links across all uses, so kTestsShown caps the whole requirement, not each
  // report. The break leaves only the inner loop; each later outer pass breaks again at once.
  std::size_t shown = 0;
  for (const RequirementUse& use : requirement.uses) {
    for (const TestLink& test : use.first_failing) {
      if (shown == kTestsShown) break;
      if (shown++ > 0) out += "<br>";
      out += "<a class=\"ko\" href=\"";
      append_escaped(out, test.href);
      out += "\">";
      append_shown(out, use.report, kShownNameBytes);
      out += ": ";
      append_shown(out, test.name, kShownNameBytes);
      out += "</a>";
    }
  }
  // The remainder is taken from requirement.failing rather than from the links listed, so failing
  // tests without a link still count toward +N. A leading space is added only after at least one
  // link.
  if (requirement.failing > static_cast<long>(shown)) {
    out += shown > 0 ? " <a href=\"" : "<a href=\"";
    append_escaped(out, trace_href);
    out += "\">+" + shown_count(requirement.failing - static_cast<long>(shown)) + "</a>";
  }
}

// Opens the row with the id as its header cell, then the title; the caller adds the remaining
// cells and closes the row.
void append_title(std::string& out, const CampaignRequirement& requirement) {
  out += "<tr><th>";
  append_shown(out, requirement.id, kShownNameBytes);
  out += "</th><td>";
  append_shown(out, requirement.title, kShownNameBytes);
  out += "</td>";
}

}  // namespace

// Merges uses by report name. A report's first use fixes its position and its link. Later uses add
// their covering counts, saturating at the long maximum, and mark the report failed if any use
// failed or has failing tests. At most kReportsShown reports are written, in first-seen order,
// each with its merged count. With more reports, a +N link to trace_href stands for the rest: for
// example, seven reports show five and +2.
void append_covered_by(std::string& out, const CampaignRequirement& requirement, const std::string& trace_href) {
  // A report may name the requirement under two spellings: it counts once.
  struct Report {
    std::string href;
    long covering = 0;
    bool failed = false;
  };
  std::vector<std::string> order;
  std::map<std::string, Report> reports;
  for (const RequirementUse& use : requirement.uses) {
    auto [report, added] = reports.try_emplace(use.report);
    if (added) {
      order.push_back(use.report);
      report->second.href = use.href;
    }
    if (__builtin_add_overflow(report->second.covering, use.covering, &report->second.covering)) {
      report->second.covering = std::numeric_limits<long>::max();
    }
    report->second.failed = report->second.failed || use.failed || use.failing > 0;
  }
  std::size_t shown = 0;
  for (const std::string& name : order) {
    // The post-increment lets exactly kReportsShown reports through before the break.
    if (shown++ == kReportsShown) break;
    const Report& report = reports.at(name);
    out += report.failed ? "<a class=\"ko\" href=\"" : "<a href=\"";
    append_escaped(out, report.href);
    out += "\">";
    append_shown(out, name, kShownNameBytes);
    out += "</a> (" + shown_count(report.covering) + ") ";
  }
  if (order.size() > kReportsShown) {
    out += "<a href=\"";
    append_escaped(out, trace_href);
    out += "\">+" + shown_count(static_cast<long>(order.size() - kReportsShown)) + "</a>";
  }
}

std::string coverage_section(const CoverageTally& tally, const TraceLink& trace_link, const RecordCell& record) {
  const CoverageTally::Figures figures = tally.figures();
  auto count_of = [&](RequirementStatus status) { return figures.by_status[static_cast<std::size_t>(status)]; };
  const long failing = count_of(RequirementStatus::Failing), missing = count_of(RequirementStatus::Missing);
  std::string out = "<section id=\"coverage\"><h2>";
  out += label("requirement-coverage");
  out += "</h2><p class=\"verdict ";
  // The same test as the first case of coverage_verdict, so the colour and the sentence agree.
  out += figures.listed > 0 && figures.passed == figures.listed ? "ok" : "ko";
  out += "\">";
  append_escaped(out, coverage_verdict(figures));
  out += "</p><dl class=\"figures\">";
  append_figure(out, "", "listed", shown_count(figures.listed));
  append_figure(out, figures.passed > 0 ? "ok" : "", "passed-percent",
                shown_count(figures.passed) + " (" + percent_of(figures.passed, figures.listed) + ")");
  append_figure(out, failing > 0 ? "ko" : "", "requirements-failing",
                "<a href=\"#coverage-failing\">" + shown_count(failing) + "</a>");
  append_figure(out, missing > 0 ? "ko" : "", "requirements-missing",
                "<a href=\"#coverage-missing\">" + shown_count(missing) + "</a>");
  append_figure(out, "", "requirements-unknown",
                "<a href=\"#coverage-unknown\">" + shown_count(count_of(RequirementStatus::Unknown)) + "</a>");
  out += "</dl><p class=\"stack\">";
  // The parts stack left to right: passed, failing, missing. Unknown requirements get no part, so
  // the bar may stop short of full width.
  append_bar_part(out, "ok", figures.passed, figures.listed);
  append_bar_part(out, "ko", failing, figures.listed);
  append_bar_part(out, "miss", missing, figures.listed);
  out += "</p><p class=\"byline\"><a href=\"requirements.csv\">requirements.csv</a> "
         "<a href=\"requirements.json\">requirements.json</a> <a href=\"trace.csv\">trace.csv</a> "
         "<a href=\"trace.json\">trace.json</a></p>";

  // Taken once and filtered per list, so each list keeps the order that rows() returns.
  const std::vector<const CampaignRequirement*> rows = tally.rows();
  // Writes one status's list. A folded list is wrapped in a details element whose summary carries
  // the heading, and each return path closes that element.
  auto list = [&](RequirementStatus status, bool folded) {
    const long count = count_of(status);
    const std::string word = status_word(status);
    if (folded) {
      out += "<details id=\"coverage-" + word + "\"><summary>";
    } else {
      out += "<h3 id=\"coverage-" + word + "\">";
    }
    out += label(status_key(status));
    out += " (" + shown_count(count) + ")";
    out += folded ? "</summary>" : "</h3>";
    if (count == 0) {
      append_none(out, "no-requirement");
      if (folded) out += "</details>";
      return;
    }
    // The unknown ones are in no list: they have no record of their own.
    const bool recorded = record && status != RequirementStatus::Unknown;
    // Failing rows add their failing tests and covering reports, missing rows have only id and
    // title, and the rest show the covering count and reports. Each head's columns must match the
    // cells written in the loop below.
    if (status == RequirementStatus::Failing) {
      if (recorded) append_table_head(out, "coverage-list", {"requirement", "title", "failing", "covered-by", "record"});
      else append_table_head(out, "coverage-list", {"requirement", "title", "failing", "covered-by"});
    } else if (status == RequirementStatus::Missing) {
      if (recorded) append_table_head(out, "coverage-list", {"requirement", "title", "record"});
      else append_table_head(out, "coverage-list", {"requirement", "title"});
    } else if (recorded) {
      append_table_head(out, "coverage-list", {"requirement", "title", "#covering", "covered-by", "record"});
    } else {
      append_table_head(out, "coverage-list", {"requirement", "title", "#covering", "covered-by"});
    }
    std::size_t shown = 0;
    const std::size_t table_start = out.size();
    for (const CampaignRequirement* requirement : rows) {
      // Checked before the limits, so requirements of other statuses never end the loop.
      if (requirement->status(tally.with_list()) != status) continue;
      // The byte limit leaves out the table head, as it is measured from table_start.
      if (shown == kShown || out.size() - table_start > kSectionBytes) break;
      ++shown;
      append_title(out, *requirement);
      // Empty when TraceLink does not find the name; it is then used as is in the +N links.
      const std::string trace_href = trace_link(requirement->id);
      if (status == RequirementStatus::Failing) {
        out += "<td>";
        append_failing_tests(out, *requirement, trace_href);
        out += "</td><td>";
        append_covered_by(out, *requirement, trace_href);
        out += "</td>";
      } else if (status != RequirementStatus::Missing) {
        out += "<td class=\"num\">" + shown_count(requirement->covering) + "</td><td>";
        append_covered_by(out, *requirement, trace_href);
        out += "</td>";
      }
      if (recorded) out += "<td class=\"record\">" + record(*requirement) + "</td>";
      out += "</tr>";
    }
    out += "</tbody></table></div>";
    // When either limit cuts the list, shown stays below count and a pointer to requirements.csv
    // is added.
    if (static_cast<std::size_t>(count) > shown) {
      out += "<p class=\"none\">" + std::string(label("first-shown")) +
             " <a href=\"requirements.csv\">requirements.csv</a></p>";
    }
    if (folded) out += "</details>";
  };
  list(RequirementStatus::Failing, false);
  list(RequirementStatus::Missing, false);
  for (RequirementStatus status : kFolded) list(status, true);
  return out + "</section>";
}

}  // namespace html
