/*
 * Turns the events of one report pass into the HTML pieces of its page and writes them to several
 * spools: service sections (split between a failing and a passing spool), a failed-test table, a
 * table of service rows, per-requirement holder records and coverage listing rows. A service's
 * HTML is built in text_ and flushed to its spool after nearly every event, and the marker count
 * in text_markers_ is added to that spool's count at the same time. Run-level notes and
 * identification collect in members instead. Byte budgets for the run, each service and each test
 * cap how many notes are shown and count the rest. The calls must nest as service_start,
 * test_start, element, element_end, test_end, service_end.
 */
#include "pages/report_pages.h"

#include <utility>

#include "web/labels.h"
#include "web/markup.h"
#include "web/messages.h"
#include "web/numbers.h"
#include "web/valid_text.h"

namespace html {
namespace {

// When failed_rows_ reaches this count, service_end records where the first failed rows end, once
// only.
constexpr std::uint64_t kFirstFailed = 1000;
// The overview shows the first failed tests up to this size too.
constexpr std::uint64_t kFirstFailedBytes = 1u << 20;
// What the run of its identification and environment shows on the
// overview; the rest is counted, and the report holds it all.
constexpr std::uint64_t kRunInfoBytes = 256u << 10;
// Lines of one coverage listing shown, items of one failed-test cell.
constexpr std::size_t kListingLines = 5000;
constexpr std::size_t kCellItems = 50;

// Ids and their links hold plain digits; numbers a reader sees go through
// shown_count.
void append_number(std::string& out, std::int64_t value) { out += std::to_string(value); }

// Branches as every coverage figure shows them: "covered/total".
void append_branches(std::string& out, std::int64_t covered, std::int64_t branches) {
  out += shown_count(covered);
  out += '/';
  out += shown_count(branches);
}

}  // namespace

// The check comes before the caller adds its size, so one item may overshoot the limit. With limit
// 100 and shown 90, a 50-byte note is taken (shown becomes 140), and the next one is refused and
// counted in omitted.
bool ReportPages::Budget::take() {
  if (shown > limit) {
    ++omitted;
    return false;
  }
  return true;
}

// A note of a hidden element returns before take(), so it is not counted in omitted; the element
// itself was counted already.
bool ReportPages::shows(const Holder& holder, Budget& room) {
  // The notes of an element left out are left out too.
  if (holder.level == Level::kElement && !element_shown_) return false;
  return room.take();
}

// Elements have no budget of their own, so element-level notes draw on their test's budget.
ReportPages::Budget& ReportPages::budget(const Holder& holder) {
  if (holder.level == Level::kRun) return run_budget_;
  return holder.level == Level::kService ? service_budget_ : test_budget_;
}

ReportPages::ReportPages(PagePlace place) : place_(std::move(place)) {}

bool ReportPages::open() {
  // The && chain stops at the first spool that fails to open, and the later spools are not tried.
  opened_ = services_ko_.open(place_.directory) && services_ok_.open(place_.directory) &&
            failed_table_.open(place_.directory) && service_rows_table_.open(place_.directory) &&
            holders_.open(place_.directory) && listings_.open(place_.directory) &&
            service_parts_.open(place_.directory);
  return opened_;
}

std::uint32_t ReportPages::requirement_id(std::string_view name) {
  // Ids are dense and go by first appearance: names "A", "B", "A" get ids 0, 1, 0. The
  // requirements_ entry at that index is created only on the first sight.
  auto [entry, added] = requirement_ids_.try_emplace(std::string(name), static_cast<std::uint32_t>(requirements_.size()));
  if (added) requirements_.push_back(RequirementEntry{std::string(name), false, 0});
  return entry->second;
}

// Writes kMark, the kind letter and the number's raw bytes in host byte order, 6 bytes in all if
// kMark is one char. The caller's counter keeps the spool's marker tally in step with its text.
void ReportPages::append_marker(std::string& out, char kind, std::uint32_t number, std::uint64_t& count) {
  out.push_back(kMark);
  out.push_back(kind);
  out.append(reinterpret_cast<const char*>(&number), sizeof number);
  ++count;
}

// Inside a service, notes go into text_ and so into that service's spool; outside one, they go to
// run_notes_. Any close_* call must therefore come before in_service_ changes.
std::string& ReportPages::notes_target() { return in_service_ ? text_ : run_notes_; }

void ReportPages::flush_service_text() {
  if (text_.empty()) return;
  // part_.ko picks the spool that service_start chose, so all of a service's text and markers land
  // in the same spool.
  CutSpool& target = part_.ko ? services_ko_ : services_ok_;
  target.spool.append(text_);
  target.markers += text_markers_;
  text_.clear();
  text_markers_ = 0;
}

void ReportPages::close_requirement_paragraph() {
  if (!paragraph_open_) return;
  notes_target() += "</p>";
  paragraph_open_ = false;
}

// Closing is nested: an open requirement paragraph is closed before the element list, and
// close_tests closes the element list before the test list.
void ReportPages::close_elements() {
  close_requirement_paragraph();
  if (elements_open_) text_ += "</ul>";
  elements_open_ = false;
}

void ReportPages::close_tests() {
  close_elements();
  if (tests_open_) text_ += "</ul>";
  tests_open_ = false;
}

// A test of 0 links to the service's anchor "#sN"; any other test links to "#sN-tM".
void ReportPages::append_service_link(std::string& out, std::uint32_t service, std::uint32_t test,
                                      std::string_view text, std::uint64_t& count) {
  out += "<a href=\"";
  append_marker(out, 'S', service, count);
  out += "#s";
  append_number(out, service);
  if (test != 0) {
    out += "-t";
    append_number(out, test);
  }
  out += "\">";
  append_shown(out, text, kShownNameBytes);
  out += "</a>";
}

void ReportPages::append_holder_link(std::string& out, const Holder& holder, bool ko, std::uint64_t& count) {
  out += ko ? "<a class=\"ko\" href=\"" : "<a href=\"";
  // A run-level holder links to the identification page's "#run" anchor with an 'I' marker
  // numbered 0.
  if (holder.level == Level::kRun) {
    append_marker(out, 'I', 0, count);
    out += "#run\">";
    out += label("of-run");
    out += "</a>";
    return;
  }
  append_marker(out, 'S', holder.service_number, count);
  out += "#s";
  append_number(out, holder.service_number);
  if (holder.level != Level::kService) {
    out += "-t";
    append_number(out, holder.test_number);
  }
  out += "\">";
  append_shown(out, holder.service, kShownNameBytes);
  if (holder.level != Level::kService) {
    out += " / ";
    append_shown(out, holder.test, kShownNameBytes);
  }
  if (holder.level == Level::kElement) {
    out += " / ";
    append_shown(out, holder.element, kShownNameBytes);
  }
  out += "</a>";
}

void ReportPages::append_coverage_table(std::string& out, const Listing& listing, std::int64_t covered,
                                        std::int64_t branches) {
  out += "<details class=\"cov\"><summary>";
  out += label("coverage");
  out += ' ';
  append_shown(out, listing.module, kShownNameBytes);
  out += ": ";
  append_branches(out, covered, branches);
  // A listing with no branches gets no percentage, so there is never a division by zero.
  if (branches > 0) {
    out += " (";
    out += shown_percent(percent_text(static_cast<double>(covered), static_cast<double>(branches)));
    out += ')';
  }
  out += "</summary><table class=\"grid branches\">";
  std::size_t shown = 0;
  for (const CoverageLine& line : *listing.lines) {
    // With 5003 lines, the loop stops at the 5001st, and the row below reports the 3 lines not
    // shown.
    if (++shown > kListingLines) break;
    // A line is marked ko when it has fewer covered branches than branches.
    out += line.covered < line.branches ? "<tr class=\"ko\"><td>" : "<tr><td>";
    append_shown(out, line.code, kShownTextBytes);
    out += "</td><td>";
    append_branches(out, line.covered, line.branches);
    out += "</td></tr>";
  }
  if (listing.lines->size() > kListingLines) {
    out += "<tr><td colspan=\"2\">";
    append_not_shown(out, listing.lines->size() - kListingLines);
    out += "</td></tr>";
  }
  out += "</table></details>";
}

void ReportPages::run(const Attributes& attributes) {
  // If an attribute repeats, its last value wins. has_author_ tells an empty AUTHOR apart from a
  // missing one.
  for (const auto& [name, value] : attributes) {
    if (name == "STATUS") run_status_ = value;
    if (name == "TESTSUITE_PATH") suite_path_ = value;
    if (name == "AUTHOR") {
      author_ = value;
      has_author_ = true;
    }
  }
}

void ReportPages::run_entry(std::string_view element, const Attributes& attributes) {
  // The budget is checked before an entry adds its bytes, so the entry that crosses the limit is
  // still kept whole. Every later entry is only counted.
  if (info_bytes_ > kRunInfoBytes) {
    ++info_omitted_;
    return;
  }
  for (const auto& [name, value] : attributes) info_bytes_ += name.size() + value.size();
  if (element == "REPORT_INFO") {
    for (const auto& [name, value] : attributes) {
      report_info_.emplace_back(name, value);
      // For REPORT_NAME and RUN_DATE, the first value seen wins.
      if (name == "REPORT_NAME" && report_name_.empty()) report_name_ = value;
      if (name == "RUN_DATE" && !has_run_date_) {
        run_date_ = value;
        has_run_date_ = true;
      }
    }
    return;
  }
  if (element == "ENV_INFO") {
    for (const auto& [name, value] : attributes) environment_.emplace_back(name, value);
    return;
  }
  std::string_view entry_name;
  for (const auto& [name, value] : attributes) {
    if (name == "NAME") entry_name = value;
  }
  bool any = false;
  // A typed entry gives one row per attribute other than NAME. An entry with nothing but NAME, or
  // with no attributes, still gives one row with its last two cells empty.
  for (const auto& [name, value] : attributes) {
    if (name == "NAME") continue;
    any = true;
    typed_entries_ += "<tr><td>";
    append_shown(typed_entries_, element, kShownNameBytes);
    typed_entries_ += "</td><td>";
    append_shown(typed_entries_, entry_name, kShownNameBytes);
    typed_entries_ += "</td><td>";
    append_shown(typed_entries_, name, kShownNameBytes);
    typed_entries_ += "</td><td class=\"pre\">";
    append_shown(typed_entries_, value, kShownTextBytes);
    typed_entries_ += "</td></tr>";
  }
  if (!any) {
    typed_entries_ += "<tr><td>";
    append_shown(typed_entries_, element, kShownNameBytes);
    typed_entries_ += "</td><td>";
    append_shown(typed_entries_, entry_name, kShownNameBytes);
    typed_entries_ += "</td><td></td><td></td></tr>";
  }
}

void ReportPages::comment(const Holder& holder, std::string_view text) {
  Budget& room = budget(holder);
  if (!shows(holder, room)) return;
  close_requirement_paragraph();
  if (holder.level == Level::kRun) run_has_notes_ = true;
  std::string& out = notes_target();
  out += "<p class=\"c\">";
  append_shown(out, text, kShownTextBytes);
  out += "</p>";
  // Only the text's own bytes count against the budget, not the markup around it.
  room.shown += text.size();
  if (in_service_) flush_service_text();
}

void ReportPages::requirement(const Holder& holder, const Requirement& requirement) {
  std::uint32_t id = requirement_id(requirement.name);
  // Any status other than exactly "OK" counts as failing. Once a requirement has failed under any
  // holder, it stays ko.
  bool ko = requirement.status != "OK";
  if (ko) requirements_[id].ko = true;
  if (holder.level == Level::kRun) run_has_notes_ = true;

  Budget& room = budget(holder);
  if (shows(holder, room)) {
    std::string& out = notes_target();
    const std::size_t before = out.size();
    std::uint64_t& markers = in_service_ ? text_markers_ : run_note_markers_;
    out += paragraph_open_ ? ", " : "<p class=\"reqs\">";
    paragraph_open_ = true;
    out += ko ? "<a class=\"ko\" href=\"" : "<a href=\"";
    append_marker(out, 'R', id, markers);
    out += '#';
    append_requirement_id(out, requirement.name);
    out += "\">";
    append_shown(out, requirement.name, kShownTextBytes);
    out += "</a>";
    for (const auto& [name, value] : requirement.attributes) {
      out += " <span class=\"attr\">";
      append_shown(out, name, kShownNameBytes);
      out += '=';
      append_shown(out, value, kShownTextBytes);
      out += "</span>";
    }
    // A requirement is charged for all the markup it added, including the ", " or the paragraph's
    // opening.
    room.shown += out.size() - before;
    if (in_service_) flush_service_text();
  }

  // Every holder of the requirement is recorded, whether or not the budget let it be shown. The
  // link's marker count goes into a local counter that is then dropped.
  std::string record;
  std::uint64_t ignored = 0;
  append_holder_link(record, holder, ko, ignored);
  record += ' ';
  holders_.append(id, record);

  // The failed-test table names the requirements of the test and its elements.
  if ((holder.level == Level::kTest || holder.level == Level::kElement) && test_failed_ &&
      ++test_requirement_count_ <= kCellItems) {
    if (!test_requirements_.empty()) test_requirements_ += ", ";
    test_requirements_ += "<a href=\"";
    append_marker(test_requirements_, 'R', id, test_requirement_markers_);
    test_requirements_ += '#';
    append_requirement_id(test_requirements_, requirement.name);
    test_requirements_ += "\">";
    append_shown(test_requirements_, requirement.name, kShownNameBytes);
    test_requirements_ += "</a>";
  }
}

void ReportPages::listing(const Holder& holder, const Listing& listing) {
  std::int64_t covered = 0, branches = 0;
  // The totals sum every line, including lines the table will not show.
  for (const CoverageLine& line : *listing.lines) {
    covered += line.covered;
    branches += line.branches;
  }
  Budget& room = budget(holder);
  if (shows(holder, room)) {
    if (holder.level == Level::kRun) run_has_notes_ = true;
    // A test's listing comes after its element list, and a service's listing after its test list,
    // so the list open at that level is closed first.
    if (holder.level == Level::kTest) close_elements();
    if (holder.level == Level::kService) close_tests();
    close_requirement_paragraph();
    std::string& out = notes_target();
    const std::size_t before = out.size();
    append_coverage_table(out, listing, covered, branches);
    room.shown += out.size() - before;
    if (in_service_) flush_service_text();
  }

  // Modules are totalled by name across all holders of the run.
  Module& module = modules_[std::string(listing.module)];
  module.listings += 1;
  module.covered += covered;
  module.branches += branches;

  std::string row = "<tr><td>";
  append_holder_link(row, holder, false, listings_.markers);
  row += "</td><td><code>";
  append_shown(row, listing.module, kShownNameBytes);
  row += "</code></td><td class=\"num\">";
  append_branches(row, covered, branches);
  row += "</td><td>";
  append_percent_bar(row, static_cast<double>(covered), static_cast<double>(branches));
  row += "</td></tr>";
  listings_.spool.append(row);
  // The spool may be cut here, and each part is named by the run label or by the service's name.
  listings_.may_cut(holder.level == Level::kRun ? label("of-run") : holder.service);
}

void ReportPages::service_start(const Service& service) {
  close_requirement_paragraph();
  in_service_ = true;
  tests_open_ = elements_open_ = false;
  ++services_;
  // Only "KO" counts as a failing service, while part.ko is set for any status other than "OK". A
  // service with some other status therefore goes to the failing spool but is not counted as
  // failing.
  if (service.status == "KO") ++failing_services_;
  tests_ += service.tests;
  passed_ += service.passed;
  failed_ += service.failed;

  ServicePart& part = part_;
  part.index = service_parts_.count();
  part.ko = service.status != "OK";
  CutSpool& target = part.ko ? services_ko_ : services_ok_;
  part.start = target.spool.size();
  part.markers_start = target.markers;
  part.first_cut = static_cast<std::uint32_t>(target.cuts.size());
  text_ = "<details id=\"s";
  append_number(text_, service.number);
  text_ += part.ko ? "\" class=\"svc\" open>" : "\" class=\"svc\">";
  // The summary's offsets are absolute positions in the target spool: the spool's size before the
  // flush plus how far into text_ they fall.
  part.summary_start = part.start + text_.size();
  text_ += "<summary>";
  append_badge(text_, service.status);
  text_ += " <span class=\"subject\">";
  append_shown(text_, service.name, kShownTextBytes);
  text_ += "</span>";
  if (!service.type.empty()) {
    text_ += " <span class=\"type\">";
    append_shown(text_, service.type, kShownNameBytes);
    text_ += "</span>";
  }
  text_ += " <span class=\"counts\">";
  append_counts(text_, service.passed, service.failed, service.tests);
  text_ += "</span></summary>";
  part.summary_end = part.start + text_.size();
  part.name = cut_text(service.name, kCutNameBytes);
  flush_service_text();

  // Per-service state is reset here, and the service gets a fresh budget of kHolderBytes.
  service_rows_.clear();
  service_row_ends_.clear();
  service_row_marks_.clear();
  service_row_markers_ = 0;
  service_failed_ = 0;
  service_budget_ = Budget{kHolderBytes};
}

void ReportPages::test_start(const Service& service, const Test& test) {
  close_requirement_paragraph();
  if (!tests_open_) text_ += "<ul class=\"tests\">";
  tests_open_ = true;
  elements_open_ = false;
  text_ += "<li id=\"s";
  append_number(text_, service.number);
  text_ += "-t";
  append_number(text_, test.number);
  // The row is styled ko for any status other than "OK", but test_failed_ (the failed-test table)
  // is set only for "KO".
  text_ += test.status != "OK" ? "\" class=\"ko\">" : "\">";
  append_badge(text_, test.status);
  text_ += ' ';
  append_shown(text_, test.name, kShownTextBytes);
  flush_service_text();
  test_failed_ = test.status == "KO";
  test_failed_elements_.clear();
  test_requirements_.clear();
  test_requirement_markers_ = 0;
  test_failed_element_count_ = test_requirement_count_ = 0;
  test_budget_ = Budget{kHolderBytes};
}

void ReportPages::element(const Holder& holder, std::string_view status) {
  // Failed elements are collected for the failed-test cell even when the element itself is not
  // shown on the page.
  if (test_failed_ && status != "OK" && ++test_failed_element_count_ <= kCellItems) {
    if (!test_failed_elements_.empty()) test_failed_elements_ += ", ";
    append_shown(test_failed_elements_, holder.element, kShownNameBytes);
  }
  // An element and its notes are shown while the test has room.
  element_shown_ = test_budget_.take();
  if (!element_shown_) return;
  close_requirement_paragraph();
  if (!elements_open_) text_ += "<ul class=\"elements\">";
  elements_open_ = true;
  text_ += "<li>";
  append_badge(text_, status);
  text_ += ' ';
  append_shown(text_, holder.element, kShownTextBytes);
  // An element is charged its name's bytes plus a fixed 48 bytes.
  test_budget_.shown += holder.element.size() + 48;
  flush_service_text();
}

void ReportPages::element_end(const Holder&, std::string_view) {
  // A hidden element opened no <li>, so none is closed. The flag is reset to true so that later
  // test-level notes are shown again.
  if (!element_shown_) {
    element_shown_ = true;
    return;
  }
  close_requirement_paragraph();
  text_ += "</li>";
  flush_service_text();
}

void ReportPages::test_end(const Service& service, const Test& test) {
  close_elements();
  if (test_budget_.omitted > 0) {
    text_ += "<p class=\"none\">";
    append_not_shown(text_, test_budget_.omitted);
    text_ += "</p>";
  }
  text_ += "</li>";
  flush_service_text();
  if (test_failed_element_count_ > kCellItems) {
    test_failed_elements_ += ", ";
    append_not_shown(test_failed_elements_, test_failed_element_count_ - kCellItems);
  }
  if (test_requirement_count_ > kCellItems) {
    test_requirements_ += ", ";
    append_not_shown(test_requirements_, test_requirement_count_ - kCellItems);
  }
  (part_.ko ? services_ko_ : services_ok_).may_cut();
  if (!test_failed_) return;
  ++service_failed_;
  // A failed row is stored without its <tr>, because service_end adds it together with the service
  // cell. Each row's end offset and its running marker total are kept so that the rows can be
  // split apart again.
  service_rows_ += "<td class=\"test\">";
  append_service_link(service_rows_, service.number, test.number, test.name, service_row_markers_);
  service_rows_ += "</td><td>";
  service_rows_ += test_failed_elements_;
  service_rows_ += "</td><td>";
  service_rows_ += test_requirements_;
  service_row_markers_ += test_requirement_markers_;
  service_rows_ += "</td></tr>";
  service_row_ends_.push_back(service_rows_.size());
  service_row_marks_.push_back(service_row_markers_);
  test_failed_ = false;
}

void ReportPages::service_end(const Service& service) {
  // The lists are closed before in_service_ is cleared, so any open paragraph ends in the
  // service's text and not in run_notes_.
  close_tests();
  if (service_budget_.omitted > 0) {
    text_ += "<p class=\"none\">";
    append_not_shown(text_, service_budget_.omitted);
    text_ += "</p>";
  }
  text_ += "</details>";
  flush_service_text();
  ServicePart& part = part_;
  CutSpool& target = part.ko ? services_ko_ : services_ok_;
  part.end = target.spool.size();
  part.markers_end = target.markers;
  // cut_count is the number of spool cuts made while this service was written.
  part.cut_count = static_cast<std::uint32_t>(target.cuts.size()) - part.first_cut;
  service_parts_.add(part);
  in_service_ = false;

  // The failed rows, the service once beside them all.
  std::size_t begin = 0;
  // Rows are copied one at a time so the spool may be cut between them. Say the table holds 10
  // markers: the service link on row 0 adds 1 (11), and rows with running totals of 3 and 5 bring
  // the table to 14 and then 16.
  std::uint64_t markers_before = failed_table_.markers;
  for (std::size_t row = 0; row < service_row_ends_.size(); ++row) {
    std::string head = "<tr>";
    if (row == 0) {
      head += "<td class=\"svc\"";
      // Only the first row carries the service cell, and it spans every failed test of the
      // service.
      if (service_failed_ > 1) head += " rowspan=\"" + std::to_string(service_failed_) + "\"";
      head += ">";
      append_service_link(head, service.number, 0, service.name, markers_before);
      head += "</td>";
    }
    failed_table_.spool.append(head);
    failed_table_.spool.append(std::string_view(service_rows_).substr(begin, service_row_ends_[row] - begin));
    begin = service_row_ends_[row];
    failed_table_.markers = markers_before + service_row_marks_[row];
    ++failed_rows_;
    // The first-failed end is fixed once, at the 1000th row or once the table holds 1 MiB,
    // whichever comes first.
    if (!first_failed_cut_ && (failed_rows_ == kFirstFailed || failed_table_.spool.size() >= kFirstFailedBytes)) {
      first_failed_cut_ = true;
      first_failed_end_ = failed_table_.spool.size();
      first_failed_markers_ = failed_table_.markers;
    }
    failed_table_.may_cut(service.name);
  }
  service_rows_.clear();

  // Every service gets one row in this table, whatever its status.
  std::string row = "<tr><td>";
  append_service_link(row, service.number, 0, service.name, service_rows_table_.markers);
  row += "</td><td>";
  append_badge(row, service.status);
  row += "</td><td class=\"num\">";
  row += shown_count(service.tests);
  row += "</td><td class=\"num\">";
  row += shown_count(service.passed);
  row += "</td><td class=\"num\">";
  row += shown_count(service.failed);
  row += "</td></tr>";
  service_rows_table_.spool.append(row);
  service_rows_table_.may_cut(service.name);
}

void ReportPages::run_end() {
  // run_end is called outside any service, so the open paragraph and the omitted-notes notice both
  // go to run_notes_.
  close_requirement_paragraph();
  if (run_budget_.omitted > 0) {
    run_notes_ += "<p class=\"none\">";
    append_not_shown(run_notes_, run_budget_.omitted);
    run_notes_ += "</p>";
  }
}

}  // namespace html
