/*
 * Tallies the requirements a campaign's reports name, optionally against a project list, and turns
 * the tally into statuses, figures, CSV and JSON rows and gate messages. CoverageTally creates one
 * row per listed requirement in its constructor. Each add() call then matches a report's use by
 * normalized key, creating an unlisted row when nothing matches, and sums its counts. rows(),
 * figures(), the writers and gate_failures all read the same requirements_ vector and get each
 * status from CampaignRequirement::status with the tally's with_list flag. The pointers rows()
 * returns point into that vector, so they are only usable until the next add().
 */
#include "campaign/requirement_coverage.h"

#include <QtGlobal>
#include <algorithm>
#include <limits>
#include <cstdio>

#include "web/csv_json.h"
#include "web/valid_text.h"
#include "web/messages.h"
#include "web/numbers.h"

namespace html {
namespace {

// Indexed by the enum's value, so the order must stay Passed, Failing, Missing, Unknown as
// RequirementStatus declares them; status_word and status_of_word both rely on it.
constexpr const char* kWords[kRequirementStatuses] = {"passed", "failing", "missing", "unknown"};

// How many names a gate line gives before "...".
constexpr std::size_t kNamesShown = 5;

// A gate's line for the requirements of a status: %1 is how many, %2 the
// first names.
const char* gate_line(RequirementStatus status, bool one) {
  switch (status) {
    case RequirementStatus::Failing:
      // The texts are only marked for translation extraction here; gate_failures passes the
      // returned source text through translate, and `one` picks the singular form when exactly one
      // requirement matches.
      return one ? QT_TRANSLATE_NOOP("messages", "%1 requirement failing: %2")
                 : QT_TRANSLATE_NOOP("messages", "%1 requirements failing: %2");
    case RequirementStatus::Missing:
      return one ? QT_TRANSLATE_NOOP("messages", "%1 requirement missing: %2")
                 : QT_TRANSLATE_NOOP("messages", "%1 requirements missing: %2");
    case RequirementStatus::Unknown:
      return one ? QT_TRANSLATE_NOOP("messages", "%1 requirement unknown: %2")
                 : QT_TRANSLATE_NOOP("messages", "%1 requirements unknown: %2");
    case RequirementStatus::Passed:
      break;
  }
  // Passed breaks out of the switch to reach this pair, and so would a value outside the four
  // enumerators.
  return one ? QT_TRANSLATE_NOOP("messages", "%1 requirement passed: %2")
             : QT_TRANSLATE_NOOP("messages", "%1 requirements passed: %2");
}

}  // namespace

// There is no range check, so the status must be one of the four enumerators.
const char* status_word(RequirementStatus status) { return kWords[static_cast<std::size_t>(status)]; }

// The comparison is exact and case-sensitive, so "Passed" or any other word gives nullopt.
std::optional<RequirementStatus> status_of_word(std::string_view word) {
  for (std::size_t index = 0; index < kRequirementStatuses; ++index) {
    if (word == kWords[index]) return static_cast<RequirementStatus>(index);
  }
  return std::nullopt;
}

// Order matters. With a list, a name the list lacks is Unknown even when its tests fail, and only
// a listed row with no uses counts as Missing. Without a list every row comes from add(), so it
// always has a use and is never Missing. A failed flag alone makes a row Failing: REQ_E in the
// tests has no covering tests and still fails.
RequirementStatus CampaignRequirement::status(bool with_list) const {
  if (with_list && !listed) return RequirementStatus::Unknown;
  if (!named()) return RequirementStatus::Missing;
  return failed || failing > 0 ? RequirementStatus::Failing : RequirementStatus::Passed;
}

// Listed rows come first, in the list's order, marked listed and with zero counts. by_key_ stores
// each row's index, which is the vector's size just before push_back.
CoverageTally::CoverageTally(const RequirementList* list) : with_list_(list != nullptr) {
  if (list == nullptr) return;
  requirements_.reserve(list->requirements.size());
  for (const ListedRequirement& listed : list->requirements) {
    by_key_.emplace(listed.key, requirements_.size());
    requirements_.push_back({listed.id, listed.key, listed.title, true, 0, 0, false, {}});
  }
}

// Names match through normalize_requirement_name, so "Req_D" finds the listed "req_d" and the row
// keeps the list's id. A key not seen before gets a new unlisted row whose id is this first
// spelling; later spellings only add uses.
void CoverageTally::add(const std::string& name, RequirementUse use) {
  std::string key = normalize_requirement_name(name);
  auto [place, inserted] = by_key_.emplace(key, requirements_.size());
  if (inserted) requirements_.push_back({name, std::move(key), {}, false, 0, 0, false, {}});
  CampaignRequirement& requirement = requirements_[place->second];
  // A summary's figures are checked against its tests, but one report may
  // name a requirement under several spellings: the sums saturate rather
  // than wrap.
  if (__builtin_add_overflow(requirement.covering, use.covering, &requirement.covering)) {
    requirement.covering = std::numeric_limits<long>::max();
  }
  if (__builtin_add_overflow(requirement.failing, use.failing, &requirement.failing)) {
    requirement.failing = std::numeric_limits<long>::max();
  }
  // failed is sticky across reports: once any use failed or had a failing test, later passing uses
  // do not clear it.
  requirement.failed = requirement.failed || use.failed || use.failing > 0;
  requirement.uses.push_back(std::move(use));
}

std::vector<const CampaignRequirement*> CoverageTally::rows() const {
  std::vector<const CampaignRequirement*> rows;
  rows.reserve(requirements_.size());
  for (const CampaignRequirement& requirement : requirements_) rows.push_back(&requirement);
  // Listed ones keep the list's order (they come first); the others sort.
  std::stable_sort(rows.begin(), rows.end(), [](const CampaignRequirement* a, const CampaignRequirement* b) {
    // Two listed rows compare equal, so stable_sort leaves them in the order the constructor
    // built. Only pairs of unlisted rows are ordered by key.
    if (a->listed != b->listed) return a->listed;
    return !a->listed && a->key < b->key;
  });
  return rows;
}

// One pass over every row. by_status counts all rows, while listed, covered and passed count
// listed rows only. In the tests' campaign, 5 listed rows give covered 4 (REQ_C has no use) and
// passed 2 (REQ_A and req_d).
CoverageTally::Figures CoverageTally::figures() const {
  Figures figures;
  for (const CampaignRequirement& requirement : requirements_) {
    const RequirementStatus status = requirement.status(with_list_);
    ++figures.by_status[static_cast<std::size_t>(status)];
    if (!requirement.listed) continue;
    ++figures.listed;
    if (requirement.named()) ++figures.covered;
    if (status == RequirementStatus::Passed) ++figures.passed;
  }
  return figures;
}

// A whole of zero or less yields the translated "n/a" and no division happens. Otherwise one
// decimal is printed and a trailing ".0" is dropped: 4 of 5 gives "80.0", then "80"; 1 of 3 gives
// "33.3". shown_percent then builds the shown form, which the tests expect as "80%".
std::string percent_of(long part, long whole) {
  if (whole <= 0) return translate("labels", "n/a");
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  std::string result = text;
  if (result.ends_with(".0")) result.resize(result.size() - 2);
  return shown_percent(result);
}

namespace {

// The reports that name a requirement, each once, in their order.
std::vector<std::string> naming_reports(const CampaignRequirement& requirement) {
  // A linear find keeps the first occurrence of each report name, so a report that named the
  // requirement under two spellings appears once.
  std::vector<std::string> reports;
  for (const RequirementUse& use : requirement.uses) {
    if (std::find(reports.begin(), reports.end(), use.report) == reports.end()) reports.push_back(use.report);
  }
  return reports;
}

}  // namespace

void write_requirements_csv(const CoverageTally& tally, const TextSink& sink) {
  // Every line, the header included, ends in CRLF. Each row goes to the sink as soon as it is
  // built, and `row` is reused across iterations.
  sink("id,title,status,covering_tests,failing_tests,reports\r\n");
  std::string row;
  for (const CampaignRequirement* requirement : tally.rows()) {
    std::string reports;
    for (const std::string& report : naming_reports(*requirement)) {
      // Report names are joined with ';' into a single field for csv_field. The tests show "r1;r2"
      // quoted and an empty list written as an empty field.
      if (!reports.empty()) reports += ';';
      reports += report;
    }
    // id, title and reports go through csv_field, while the status word and the two counts are
    // written bare.
    row = csv_field(requirement->id) + ',' + csv_field(requirement->title) + ',' +
          status_word(requirement->status(tally.with_list())) + ',' + std::to_string(requirement->covering) + ',' +
          std::to_string(requirement->failing) + ',' + csv_field(reports) + "\r\n";
    sink(row);
  }
}

void write_requirements_json(const CoverageTally& tally, const TextSink& sink) {
  sink("[");
  bool first = true;
  std::string json;
  for (const CampaignRequirement* requirement : tally.rows()) {
    // The separator goes before each element, so no comma trails the last one. The closing line
    // depends on whether any row was written: an empty tally gives just the two brackets,
    // otherwise a newline comes before the closing bracket.
    json = first ? "\n  " : ",\n  ";
    first = false;
    json += "{\"id\": " + json_string(requirement->id) + ", \"title\": " + json_string(requirement->title) +
            ", \"status\": \"" + status_word(requirement->status(tally.with_list())) +
            "\", \"covering_tests\": " + std::to_string(requirement->covering) +
            ", \"failing_tests\": " + std::to_string(requirement->failing) + ", \"reports\": [";
    bool first_report = true;
    for (const std::string& report : naming_reports(*requirement)) {
      if (!first_report) json += ", ";
      first_report = false;
      json += json_string(report);
    }
    json += "]}";
    sink(json);
  }
  sink(first ? "]\n" : "\n]\n");
}

// Gathers the streamed pieces into one string holding the whole file.
std::string requirements_csv(const CoverageTally& tally) {
  std::string csv;
  write_requirements_csv(tally, [&](std::string_view text) { csv += text; });
  return csv;
}

std::string requirements_json(const CoverageTally& tally) {
  std::string json;
  write_requirements_json(tally, [&](std::string_view text) { json += text; });
  return json;
}

// Produces one line per status, in the order `gated` gives them, and skips statuses no row has.
// Names come from rows(), so listed ids come first, in list order. At most kNamesShown ids are
// printed, each passed through valid_text, followed by ", ..." when more match: seven missing R1
// to R7 give "7 requirements missing: R1, R2, R3, R4, R5, ...".
std::vector<std::string> gate_failures(const CoverageTally& tally, const std::vector<RequirementStatus>& gated) {
  std::vector<std::string> lines;
  const std::vector<const CampaignRequirement*> rows = tally.rows();
  for (RequirementStatus status : gated) {
    std::vector<const CampaignRequirement*> matching;
    for (const CampaignRequirement* requirement : rows) {
      if (requirement->status(tally.with_list()) == status) matching.push_back(requirement);
    }
    if (matching.empty()) continue;
    std::string names;
    for (std::size_t index = 0; index < matching.size() && index < kNamesShown; ++index) {
      if (index > 0) names += ", ";
      names += valid_text(matching[index]->id);
    }
    if (matching.size() > kNamesShown) names += ", ...";
    lines.push_back(fill(translate("messages", gate_line(status, matching.size() == 1)),
                         {std::to_string(matching.size()), names}));
  }
  return lines;
}

}  // namespace html
