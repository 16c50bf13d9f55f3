/*
 * Writes a campaign's index.html and, when the content grows too large, series of report and
 * traceability pages in index.pages/. Callers open the writer, feed each summary through
 * add_summary, then call write once. add_summary adds the totals, a report row, the requirement
 * records and the first failed tests. add_figures and shown_failed read the totals and failed
 * tests kept by then. Rows and trace records are kept in rows_ and trace_ with kFromIndex markers
 * in their links. on_index and from_pages expand those markers when the text is copied onto the
 * index or onto a page one directory down. The row cuts that append_row records are the only
 * places a reports page may begin.
 */
#include "campaign/index_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "campaign/campaign_view.h"
#include "campaign/history_sections.h"
#include "requirements/requirement_list.h"
#include "summaries/summary_tests.h"
#include "web/labels.h"
#include "web/markup.h"
#include "web/messages.h"
#include "web/numbers.h"
#include "web/output_file.h"
#include "web/valid_text.h"

namespace fs = std::filesystem;

namespace html {
namespace {

// The index keeps this much traceability on its own page at most.
constexpr std::uint64_t kInlineTrace = 2u << 20;
// The most a traceability page, or one reports page's span of rows, may take. It leaves 96 KiB
// under kPageLimit for the page's head, navigation and foot.
constexpr std::uint64_t kTraceBudget = kPageLimit - (96u << 10);
// And this much of the reports table.
constexpr std::uint64_t kInlineRows = 1u << 20;
// And this much of the sections above the reports table and of the table.
constexpr std::uint64_t kInlineIndex = 3u << 20;
// A new cut is recorded only after this many bytes of rows since the previous one, so report pages
// always break between whole rows.
constexpr std::uint64_t kRowCutSpacing = 64u << 10;
// The failed tests the index shows, over the reports.
constexpr std::size_t kFailedShown = 300;

// Links in rows and traceability records start with kFromIndex, which is
// nothing on the index and "../" on the pages in index.pages/.
constexpr char kFromIndex = '\x01';

// Replaces each kFromIndex byte with prefix and copies the rest unchanged. For example, with
// prefix ../ a marked link to a.html becomes ../a.html. Text without the marker comes back as it
// was.
std::string expanded(std::string_view text, std::string_view prefix) {
  std::string out;
  out.reserve(text.size() + 64);
  std::size_t run = 0;
  for (std::size_t at = text.find(kFromIndex); at != std::string_view::npos; at = text.find(kFromIndex, run)) {
    out.append(text.substr(run, at - run));
    out.append(prefix);
    run = at + 1;
  }
  out.append(text.substr(run));
  return out;
}
std::string on_index(std::string_view text) { return expanded(text, ""); }
std::string from_pages(std::string_view text) { return expanded(text, "../"); }

// The head of an index page, up to the end of its h1.
void index_top(std::string& out, const std::string& status, const std::string& css) {
  // Clears out first, so the caller's buffer holds only this page's head.
  out.clear();
  append_page_head(out, label("index"));
  if (!css.empty()) {
    // Pages in index.pages/ point to the stylesheet one level up. 25 is the length of the searched
    // attribute text, which the page head must contain whenever css is set.
    std::size_t at = out.find("href=\"testreq_report.css\"");
    out.replace(at, 25, "href=\"" + css + "\"");
  }
  out += "<header class=\"top\"><h1>";
  append_badge(out, status);
  out += ' ';
  out += label("index");
  out += "</h1>";
}

// The anchor of a requirement's row of the traceability ("t-NAME").
std::string trace_anchor(std::string_view name) {
  std::string anchor;
  append_requirement_id(anchor, name);
  // Overwrites the first character of the requirement id with t, giving the t-NAME form the
  // traceability rows use.
  anchor[0] = 't';
  return anchor;
}

}  // namespace

IndexWriter::IndexWriter(std::string directory) : directory_(std::move(directory)) {}

// rows_ is opened only when trace_ opened.
bool IndexWriter::open() { return trace_.open(directory_) && rows_.open(directory_); }

void IndexWriter::append_row() {
  // A row may start a page where enough came since the last cut.
  if (rows_.size() - (row_cuts_.empty() ? 0 : row_cuts_.back()) >= kRowCutSpacing) {
    row_cuts_.push_back(rows_.size());
    row_cut_labels_.emplace_back(last_label_, row_label_);
  }
  if (first_label_.empty()) first_label_ = row_label_;
  last_label_ = row_label_;
  rows_.append(row_);
}

void IndexWriter::add_row(const SummaryHead& head, const std::string& to_pages) {
  ++reports_;
  row_.clear();
  // Cut to 40 characters for the page range names; the cell still shows the full label.
  row_label_ = cut_text(head.label.empty() ? head.page : head.label, 40);
  // kFromIndex in front of the path defers the prefix until the row is copied to the index or to a
  // page.
  std::string page_link = kFromIndex + to_pages + uri_escaped(head.page);
  std::string label_text = head.label.empty() ? head.page : head.label;
  bool unreadable = !head.error.empty();
  row_ += unreadable ? "<tr class=\"unreadable\"><td>" : "<tr><td>";
  row_ += "<a href=\"" + page_link + "\">";
  // An unreadable report goes by its file as given, linked to the page that
  // says why it could not be read.
  append_shown(row_, unreadable && !head.report.empty() ? head.report : label_text, kShownNameBytes);
  row_ += "</a>";
  // A report that goes by its page's name (its own is shared or missing)
  // still shows its own; one that goes by its own name shows its page's
  // when that differs, or the page's directory in a merged index.
  std::string shown_page = to_pages + head.page;
  if (!unreadable && !head.name.empty() && head.name != label_text) {
    row_ += " <span class=\"page\">";
    append_shown(row_, head.name, kShownNameBytes);
    row_ += "</span>";
  } else if (!unreadable && shown_page != label_text + ".html") {
    row_ += " <span class=\"page\">";
    append_shown(row_, shown_page, kShownNameBytes);
    row_ += "</span>";
  }
  row_ += "</td><td>";
  // An unreadable report gets a KO badge and one cell spanning the four count columns, and it
  // counts as both failed and unreadable.
  if (unreadable) {
    append_badge(row_, "KO");
    row_ += "</td><td colspan=\"4\">";
    row_ += label("unreadable");
    row_ += ": ";
    append_shown(row_, head.error, 4 * kShownNameBytes);
    row_ += "</td></tr>";
    ++failed_reports_;
    ++unreadable_;
    append_row();
    return;
  }
  // Any status other than OK counts the report as failed, which makes write mark the whole
  // campaign KO.
  if (head.status != "OK") ++failed_reports_;
  append_badge(row_, head.status);
  row_ += "</td><td class=\"num\">" + shown_count(head.tests) + "</td><td class=\"num\">" +
          shown_count(head.passed) + "</td><td class=\"num\">" + shown_count(head.failed) + "</td><td>";
  append_percent_bar(row_, static_cast<double>(head.passed), static_cast<double>(head.tests));
  row_ += "</td></tr>";
  append_row();
}

// Sums into locals first, so a summary that would overflow any total leaves every total unchanged.
// tests_found_ adds the larger of tests and tests_found.
bool IndexWriter::add_totals(const SummaryHead& head) {
  // Every sum the campaign forms (its totals, a requirement's covering tests
  // over its reports) stays within these; a summary that would take one
  // beyond 63 bits is not added.
  std::int64_t tests = tests_, passed = passed_, failed = failed_, found = tests_found_,
               failed_found = failed_found_;
  if (__builtin_add_overflow(tests, head.tests, &tests) || __builtin_add_overflow(passed, head.passed, &passed) ||
      __builtin_add_overflow(failed, head.failed, &failed) ||
      __builtin_add_overflow(found, std::max(head.tests, head.tests_found), &found) ||
      __builtin_add_overflow(failed_found, head.failed_found, &failed_found)) {
    return false;
  }
  tests_ = tests;
  passed_ = passed;
  failed_ = failed;
  tests_found_ = found;
  failed_found_ = failed_found;
  return true;
}

// Reads one summary and adds it everywhere: totals, failed tests, requirement records, the view
// and a report row. A failed read or an overflowing total still adds a row, as an unreadable
// report named after the file's name and with no requirements. The return value says whether the
// summary was taken. A non-empty label replaces the summary's own.
bool IndexWriter::add_summary(const std::string& file, const std::string& to_pages, const std::string& label,
                              const RecordedRange& recorded) {
  SummaryHead head;
  std::string error;
  std::vector<SummaryRequirement> requirements;
  bool ok = read_summary(
      file, head, [&](const SummaryRequirement& requirement) { requirements.push_back(requirement); }, error);
  // A head that carries its own error adds no totals.
  if (ok && head.error.empty() && !add_totals(head)) {
    ok = false;
    error = translate("messages", "its counts and those of the reports before it add up to more than 64 bits hold");
  }
  if (ok && !label.empty()) head.label = label;
  if (!ok) {
    say(file + ": " + error);
    head = SummaryHead{};
    head.label = cut_text(valid_text(fs::path(file).filename().string()));
    head.page = head.label;
    head.error = error;
    requirements.clear();
  }
  const std::string& report_label = head.label.empty() ? head.page : head.label;
  if (ok && head.error.empty() && head.failed_found > 0) add_failed_tests(file, report_label, to_pages);
  for (const SummaryRequirement& requirement : requirements) {
    // Entry ids are given in the order names first appear and index entries_. A requirement
    // becomes KO once any report marks it so, and stays KO.
    auto [entry, added] = ids_.try_emplace(requirement.name, static_cast<std::uint32_t>(entries_.size()));
    if (added) entries_.push_back(Entry{requirement.name, false});
    if (requirement.ko) entries_[entry->second].ko = true;
    // href stays relative to the index. Only record gets the marker in front of it; the view is
    // given href without one.
    std::string href = to_pages + uri_escaped_path(requirement.page.empty() ? head.page : requirement.page) + "#";
    append_requirement_id(href, requirement.name);
    std::string record = requirement.ko ? "<a class=\"ko\" href=\"" : "<a href=\"";
    record += kFromIndex;
    record += href;
    record += "\">";
    append_shown(record, report_label, kShownNameBytes);
    //: After a report's name: its tests that cover a requirement, and of them the failed ones.
    record += fill(translate("labels", ": %1 covering, %2 failing"),
                   {shown_count(requirement.covering), shown_count(requirement.failing)});
    record += "</a> ";
    // Stored under the entry's id; write reads the records back per entry in its sorted order.
    trace_.append(entry->second, record);
    if (view_ != nullptr) {
      std::vector<TestLink> failing;
      for (const TestPlace& test : requirement.first_failing) {
        // The anchor joins the service and test numbers: service 2, test 5 gives #s2-t5.
        failing.push_back({to_pages + uri_escaped_path(head.service_page(test.service)) + "#s" +
                               std::to_string(test.service) + "-t" + std::to_string(test.test),
                           test.service_name + " / " + test.test_name});
      }
      view_->requirement(report_label, href, requirement.name, requirement.covering, requirement.failing,
                         requirement.ko, std::move(failing));
    }
  }
  if (view_ != nullptr) view_->report(report_label, file, ok && head.error.empty(), to_pages, recorded);
  add_row(head, to_pages);
  return ok;
}

void IndexWriter::add_failed_tests(const std::string& file, const std::string& report, const std::string& to_pages) {
  // Stops collecting once kFailedShown tests are held across all reports. The callback returns
  // false to end the walk when the limit is reached within a report.
  if (failed_tests_.size() >= kFailedShown) return;
  std::string error;
  for_each_failed_test(
      file,
      [&](const SummaryTest& test) {
        std::string elements;
        for (const std::string& element : test.requirements) {
          if (!elements.empty()) elements += ", ";
          elements += element;
        }
        // Prefixed with to_pages but carrying no marker, as these links are used only on the
        // index.
        failed_tests_.push_back({report, test.service, test.test,
                                 test.link.empty() ? std::string() : to_pages + escaped_link(test.link),
                                 std::move(elements), test.service_number, test.test_number});
        return failed_tests_.size() < kFailedShown;
      },
      error);
}

// The links of a page below the index, the same at its top and at its foot.
static std::string series_nav(const std::vector<std::string>& files, std::size_t at) {
  // Links use the file name alone, since every page of a series sits in index.pages/.
  auto name = [&](std::size_t page) { return uri_escaped(files[page].substr(files[page].rfind('/') + 1)); };
  std::string out = "<nav class=\"pages\"><a href=\"../index.html\">";
  out += label("index");
  out += "</a>";
  if (at > 0) out += "<a href=\"" + name(at - 1) + "\">" + std::string(label("previous")) + "</a>";
  if (at + 1 < files.size()) out += "<a href=\"" + name(at + 1) + "\">" + std::string(label("next")) + "</a>";
  out += "</nav>";
  return out;
}

// Splits the rows into pages. Stretches between consecutive cuts are merged while the page's span,
// measured from its first stretch, stays within kTraceBudget. Each page is then written with its
// rows expanded for one directory down. The pages, named after their first and last reports, are
// returned even when the directory cannot be made; ok turns false on any failure.
std::vector<IndexWriter::SeriesPage> IndexWriter::write_report_pages(bool& ok) {
  // Stretches of rows between the cuts, with their first and last reports;
  // pages take as many as fit the budget, and are named after them.
  struct Range {
    std::uint64_t from, to;
    std::string first, last;
  };
  std::vector<Range> stretches;
  for (std::size_t at = 0; at <= row_cuts_.size(); ++at) {
    const std::uint64_t from = at == 0 ? 0 : row_cuts_[at - 1];
    const std::uint64_t to = at < row_cuts_.size() ? row_cuts_[at] : rows_.size();
    // Skips an empty stretch, as happens when there are no rows at all.
    if (to <= from) continue;
    // A stretch's first label is first_label_ or the first report after its opening cut; its last
    // label is the report before the next cut, or last_label_.
    stretches.push_back({from, to, at == 0 ? first_label_ : row_cut_labels_[at - 1].second,
                         at < row_cuts_.size() ? row_cut_labels_[at].first : last_label_});
  }
  std::vector<Range> ranges;
  for (const Range& stretch : stretches) {
    // Measured from the page's start, so a single stretch larger than the budget still gets a page
    // of its own.
    if (ranges.empty() || stretch.to - ranges.back().from > kTraceBudget) {
      ranges.push_back(stretch);
    } else {
      ranges.back().to = stretch.to;
      ranges.back().last = stretch.last;
    }
  }
  std::vector<SeriesPage> pages;
  std::vector<std::string> files;
  for (std::size_t at = 0; at < ranges.size(); ++at) {
    files.push_back("index.pages/reports-" + std::to_string(at + 1) + ".html");
    pages.push_back({files.back(), ranges[at].first + " \u2013 " + ranges[at].last});
  }
  if (!own_directory(fs::path(directory_) / "index.pages")) {
    ok = false;
    return pages;
  }
  for (std::size_t at = 0; at < ranges.size(); ++at) {
    OutputFile page(fs::path(directory_) / files[at]);
    if (!page.open()) {
      ok = false;
      continue;
    }
    std::string out;
    index_top(out, status_, "../testreq_report.css");
    out += series_nav(files, at);
    out += "</header><main><section id=\"reports\"><h2>";
    out += label("reports");
    out += "</h2>";
    append_table_head(out, "reports", {"report-column", "status", "#tests", "#passed", "#failed", "pass-rate"});
    page.write(out);
    // The rows link to pages beside the index, one level up from here.
    rows_.copy(ranges[at].from, ranges[at].to, [&](std::string_view piece) { page.write(from_pages(piece)); });
    page.write("</tbody></table></div></section></main><footer>" + series_nav(files, at) + "</footer></body></html>");
    if (!page.commit()) ok = false;
  }
  return pages;
}

// Lays the traceability out into pages. It is called twice with the same order. With write false
// it only counts the pages and fills page_of. With write true it writes them, and files, built
// from page_count_, lets the navigation link forward. A page closes before a new row once it holds
// over 4096 bytes and the row's estimated size would pass kTraceBudget.
std::vector<IndexWriter::SeriesPage> IndexWriter::trace_pages(const std::vector<std::uint32_t>& order, bool write,
                                                              std::vector<std::uint32_t>& page_of, bool& ok) {
  // Laid out twice, the same way: first only planned, so that the index and
  // every page know where each row will be; then written.
  std::vector<SeriesPage> pages;
  std::vector<std::string> files;
  if (write) {
    for (std::uint32_t at = 0; at < page_count_; ++at) {
      files.push_back("index.pages/traceability-" + std::to_string(at + 1) + ".html");
    }
  }
  std::unique_ptr<OutputFile> page;
  bool open = false;
  std::string out;
  std::uint64_t written = 0;
  std::string first_name, last_name;
  auto close_page = [&] {
    out += "</tbody></table></div></section></main><footer>";
    // Only the writing pass has the file list the navigation needs.
    if (write) out += series_nav(files, pages.size() - 1);
    out += "</footer></body></html>";
    if (page) {
      page->write(out);
      if (!page->commit()) ok = false;
    }
    out.clear();
    page.reset();
    pages.back().range = first_name + " \u2013 " + last_name;
    open = false;
  };
  auto open_page = [&] {
    if (open) close_page();
    pages.push_back({"index.pages/traceability-" + std::to_string(pages.size() + 1) + ".html", {}});
    if (write) {
      page = std::make_unique<OutputFile>(fs::path(directory_) / pages.back().file);
      if (!page->open()) ok = false;
      std::string top;
      index_top(top, status_, "../testreq_report.css");
      top += series_nav(files, pages.size() - 1);
      top += "</header><main><section id=\"traceability\"><h2>";
      top += label("traceability");
      top += "</h2>";
      append_table_head(top, "trace", {"requirement", "status", "covered-by"});
      page->write(top);
    }
    open = true;
    written = 0;
    first_name.clear();
  };
  std::int64_t current = -1;
  std::size_t next = 0;
  auto start_row = [&](std::uint32_t id, bool continued) {
    // The same estimate write uses for trace_bytes: the group's records, twice the name, and 96
    // bytes of markup.
    std::uint64_t size = trace_.group_bytes(id) + 2 * entries_[id].name.size() + 96;
    // The 4096-byte floor keeps a page from closing with almost nothing on it just before a large
    // row.
    if (!open || (!continued && written + out.size() > 4096 && written + out.size() + size > kTraceBudget)) {
      open_page();
    }
    if (first_name.empty()) first_name = cut_text(entries_[id].name, 64);
    last_name = cut_text(entries_[id].name, 64);
    out += "<tr";
    if (!continued) {
      // Only a row's first part carries the anchor, and page_of records that part's page.
      page_of[id] = static_cast<std::uint32_t>(pages.size() - 1);
      out += " id=\"" + trace_anchor(entries_[id].name) + "\"";
    }
    out += "><th>";
    append_shown(out, entries_[id].name, kShownNameBytes);
    out += "</th><td>";
    append_badge(out, entries_[id].ko ? "KO" : "OK");
    out += "</td><td>";
  };
  bool read = trace_.read(order, [&](std::uint32_t id, std::string_view record) {
    // Steps through order until it reaches this record's entry, closing the previous row and
    // opening each row it passes.
    while (current != static_cast<std::int64_t>(id)) {
      if (current >= 0) out += "</td></tr>";
      start_row(order[next++], false);
      current = order[next - 1];
    }
    // A record that would pass the budget ends the row here; the row continues on a new page under
    // the same name, without an anchor.
    if (written + out.size() + record.size() > kTraceBudget) {
      out += "</td></tr>";
      written += out.size();
      if (page) page->write(out);
      out.clear();
      open_page();
      start_row(id, true);
    }
    out += from_pages(record);
    // Flushed at 1 MiB to keep the buffer bounded; written keeps the page's running total.
    if (out.size() > (1u << 20)) {
      written += out.size();
      if (page) page->write(out);
      out.clear();
    }
  });
  if (!read) ok = false;
  if (current >= 0) out += "</td></tr>";
  if (open) close_page();
  return pages;
}

std::string IndexWriter::verdict() const {
  std::string line;
  // With a requirement list the verdict is the coverage sentence. Without one it is the test
  // counts, or a no-test sentence when there are none. Unreadable reports are added in any case.
  if (view_ != nullptr && view_->with_list()) {
    line = view_->coverage();
  } else if (tests_ == 0) {
    line = translate("pages", "No test in this campaign.");
  } else if (failed_ == 0) {
    //: %1 is how many tests (one or more).
    line = fill(translate("pages", "Every test passed (%1)."), {shown_count(tests_)});
  } else {
    //: %1 of %2 tests.
    line = fill(translate("pages", "%1 of %2 tests failed."), {shown_count(failed_), shown_count(tests_)});
  }
  if (unreadable_ > 0) {
    //: %1 is how many reports (one or more).
    line += ' ' + fill(translate("pages", "Reports that could not be read: %1."), {shown_count(unreadable_)});
  }
  return line;
}

std::string IndexWriter::failed_section() const {
  std::string out = "<section id=\"failed\"><h2>";
  out += label("failed-tests");
  out += " (" + shown_count(failed_found_) + ")</h2>";
  if (failed_tests_.empty()) {
    append_none(out, "no-failed-test");
    return out + "</section>";
  }
  // The failing-since column needs a stored campaign, as failing spans are read only then.
  const bool since = history_ != nullptr && history_->stored;
  if (since) append_table_head(out, "failed", {"report-column", "service", "test", "failed-elements", "failing-since"});
  else append_table_head(out, "failed", {"report-column", "service", "test", "failed-elements"});
  for (const FailedTest& test : failed_tests_) {
    out += "<tr><td>";
    append_shown(out, test.report, kShownNameBytes);
    out += "</td><td>";
    append_shown(out, test.service, kShownNameBytes);
    out += "</td><td class=\"test\">";
    if (!test.href.empty()) {
      out += "<a href=\"";
      append_escaped(out, test.href);
      out += "\">";
    }
    append_shown(out, test.test, kShownNameBytes);
    if (!test.href.empty()) out += "</a>";
    out += "</td><td>";
    append_shown(out, test.elements, kShownNameBytes);
    if (since) {
      out += "</td><td>";
      append_escaped(out, failing_since_text(*history_, {test.report, test.service_number, test.test_number}));
    }
    out += "</td></tr>";
  }
  out += "</tbody></table></div>";
  // failed_found_ counts every failed test, while failed_tests_ stops at kFailedShown, so the note
  // appears only when tests were left out.
  if (failed_found_ > static_cast<std::int64_t>(failed_tests_.size())) {
    out += "<p class=\"none\">";
    out += translate("pages", "The first failed tests only; every report lists all of its own.");
    out += "</p>";
  }
  return out + "</section>";
}

bool IndexWriter::write() {
  // A campaign without a single test passed nothing: it is never shown OK.
  status_ = failed_reports_ > 0 || tests_ == 0 ? "KO" : "OK";
  std::vector<std::uint32_t> order(entries_.size());
  for (std::uint32_t id = 0; id < order.size(); ++id) order[id] = id;
  // KO requirements come first, then by name. The same order serves the trace pages and the index.
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (entries_[a].ko != entries_[b].ko) return entries_[a].ko;
    return entries_[a].name < entries_[b].name;
  });
  std::uint64_t trace_bytes = 0;
  for (std::uint32_t id = 0; id < entries_.size(); ++id) {
    trace_bytes += trace_.group_bytes(id) + 2 * entries_[id].name.size() + 96;
  }
  // A requirement's row by its matching name: the list may spell it other
  // than the reports do.
  std::unordered_map<std::string, std::uint32_t> by_key;
  for (std::uint32_t id = 0; id < entries_.size(); ++id) {
    // try_emplace keeps the first entry when two names normalize the same way.
    by_key.try_emplace(normalize_requirement_name(entries_[id].name), id);
  }
  bool paged = false;
  std::vector<std::uint32_t> page_of(entries_.size(), 0);
  auto trace_link = [&](std::string_view name) -> std::string {
    const auto found = by_key.find(normalize_requirement_name(name));
    if (found == by_key.end()) return {};
    const std::string anchor = "#" + trace_anchor(entries_[found->second].name);
    // Unpaged, it links within the index. Paged, it links to the page that page_of gives, which
    // the planning pass has filled by the time the sections are rebuilt.
    if (!paged) return anchor;
    return "index.pages/traceability-" + std::to_string(page_of[found->second] + 1) + ".html" + anchor;
  };
  RecordCell record;
  if (history_ != nullptr && history_->stored) {
    record = [&](const CampaignRequirement& requirement) { return requirement_record_cell(*history_, requirement.key); };
  }
  // Called twice: once with paged set, only to measure, and again once pages are planned.
  auto sections = [&] {
    std::string coverage, changes;
    if (view_ != nullptr) {
      coverage = view_->coverage_section(trace_link, record);
      changes = view_->changes_section();
    }
    // The trends first, under the verdict; with a list, the requirements
    // not verified come next; without one, the failed tests. The flaky ones
    // follow the failed ones.
    const std::string trends = history_ != nullptr ? trends_of(*history_) : std::string();
    const std::string failed = failed_section() + (history_ != nullptr && history_->stored ? flaky_section(*history_) : "");
    // With a list: coverage, changes, failed. Without one: failed, changes. Both orders come after
    // the trends.
    return trends + (coverage.empty() ? failed + changes : coverage + changes + failed);
  };
  // The sections above the reports share the index's room with the
  // traceability; their links are as long on pages as they will be.
  paged = true;
  const std::size_t sections_bytes = sections().size();
  // For example, 1.5 MiB of trace plus 0.6 MiB of sections comes to 2.1 MiB, which passes
  // kInlineTrace and moves the traceability to pages.
  paged = !entries_.empty() && trace_bytes + sections_bytes > kInlineTrace;

  bool ok = true;
  std::vector<SeriesPage> trace;
  if (paged) {
    if (!own_directory(fs::path(directory_) / "index.pages")) ok = false;
    // The planning pass gives the page count that the writing pass uses for its navigation.
    page_count_ = static_cast<std::uint32_t>(trace_pages(order, false, page_of, ok).size());
    trace = trace_pages(order, true, page_of, ok);
  }
  // Rebuilt now that page_of holds the real pages.
  const std::string preamble = sections();

  OutputFile index(fs::path(directory_) / "index.html");
  if (!index.open()) return false;
  std::string out;
  index_top(out, status_, "");
  out += "<p class=\"verdict ";
  // Green only when every report is OK and, with a list, every listed requirement is verified.
  out += status_ == "OK" && (view_ == nullptr || !view_->with_list() || view_->coverage_verified()) ? "ok" : "ko";
  out += "\">";
  append_escaped(out, verdict());
  out += "</p><dl class=\"figures\">";
  auto figure = [&](std::string_view css, std::string_view key, const std::string& value) {
    append_figure(out, css, key, value);
  };
  figure("", "reports", shown_count(reports_));
  figure("", "tests", shown_count(tests_));
  figure("ok", "passed", shown_count(passed_));
  figure("ko", "failed", shown_count(failed_));
  std::string bar;
  append_percent_bar(bar, static_cast<double>(passed_), static_cast<double>(tests_));
  figure("rate", "pass-rate", bar);
  // The same links at the top and at the foot of the index.
  std::string nav = "<nav>";
  if (history_ != nullptr) nav += "<a href=\"#trends\">" + translate("pages", "Trends") + "</a>";
  if (view_ != nullptr && view_->with_list()) {
    nav += "<a href=\"#coverage\">" + std::string(label("requirement-coverage")) + "</a>";
  }
  if (view_ != nullptr && view_->compared()) nav += "<a href=\"#changes\">" + std::string(label("changes")) + "</a>";
  nav += "<a href=\"#failed\">";
  nav += label("failed-tests");
  if (history_ != nullptr && history_->stored) nav += "</a><a href=\"#flaky\">" + std::string(label("flaky-tests"));
  nav += "</a><a href=\"#reports\">";
  nav += label("reports");
  nav += "</a><a href=\"#traceability\">";
  nav += label("traceability");
  nav += "</a></nav>";
  out += "</dl>" + nav + "</header><main>";
  out += preamble;
  out += "<section id=\"reports\"><h2>";
  out += label("reports");
  out += "</h2>";
  std::vector<SeriesPage> report_pages;
  // Rows go to pages when they alone pass kInlineRows, or when they pass kInlineIndex together
  // with the sections.
  if (rows_.size() > kInlineRows || preamble.size() + rows_.size() > kInlineIndex) {
    report_pages = write_report_pages(ok);
  }
  if (!report_pages.empty()) {
    out += "<ul class=\"pages\">";
    for (const SeriesPage& page : report_pages) {
      out += "<li><a href=\"" + uri_escaped_path(page.file) + "\">";
      append_escaped(out, page.range);
      out += "</a></li>";
    }
    out += "</ul>";
  }
  if (reports_ > 0) {
    append_table_head(out, "reports", {"report-column", "status", "#tests", "#passed", "#failed", "pass-rate"});
    // The head is written before the rows are streamed, and out then starts over with the table's
    // foot.
    index.write(out);
    // With report pages, the index keeps only the links to them and a table holding the totals
    // row.
    if (report_pages.empty()) rows_.copy(0, rows_.size(), [&](std::string_view piece) { index.write(on_index(piece)); });
    out = "</tbody><tfoot><tr class=\"total\"><th>";
    out += label("total");
    out += "</th><td>";
    append_badge(out, status_);
    out += "</td><td class=\"num\">" + shown_count(tests_) + "</td><td class=\"num\">" + shown_count(passed_) +
           "</td><td class=\"num\">" + shown_count(failed_) + "</td><td>";
    out += bar;
    out += "</td></tr></tfoot></table></div>";
  } else {
    append_none(out, "no-report");
  }
  out += "</section><section id=\"traceability\"><h2>";
  out += label("traceability");
  out += "</h2>";
  if (entries_.empty()) {
    append_none(out, "no-requirement");
  } else if (paged) {
    out += "<ul class=\"pages\">";
    for (const SeriesPage& page : trace) {
      out += "<li><a href=\"" + uri_escaped_path(page.file) + "\">";
      append_escaped(out, page.range);
      out += "</a></li>";
    }
    out += "</ul>";
  } else {
    append_table_head(out, "trace", {"requirement", "status", "covered-by"});
    index.write(out);
    out.clear();
    std::int64_t current = -1;
    std::size_t next = 0;
    // The same row grouping as trace_pages, but on the index: no page breaks, and links expanded
    // with no prefix.
    if (!trace_.read(order, [&](std::uint32_t id, std::string_view record) {
          while (current != static_cast<std::int64_t>(id)) {
            if (current >= 0) out += "</td></tr>";
            current = order[next++];
            out += "<tr id=\"" + trace_anchor(entries_[current].name) + "\"><th>";
            append_shown(out, entries_[current].name, kShownNameBytes);
            out += "</th><td>";
            append_badge(out, entries_[current].ko ? "KO" : "OK");
            out += "</td><td>";
          }
          out += on_index(record);
          if (out.size() > (1u << 20)) {
            index.write(out);
            out.clear();
          }
        })) {
      ok = false;
    }
    if (current >= 0) out += "</td></tr>";
    out += "</tbody></table></div>";
  }
  out += "</section></main><footer>" + nav + "</footer></body></html>";
  index.write(out);
  // Pages of an earlier, larger campaign go.
  std::vector<std::string> kept;
  // Only this run's page names are kept, so pages left over from an earlier, larger campaign are
  // removed.
  for (const SeriesPage& page : trace) kept.push_back(page.file.substr(page.file.rfind('/') + 1));
  for (const SeriesPage& page : report_pages) kept.push_back(page.file.substr(page.file.rfind('/') + 1));
  remove_stale_pages(fs::path(directory_) / "index.pages", kept);
  // The index is committed even after other failures; the result is true only when every step
  // succeeded.
  return index.commit() && ok;
}

void IndexWriter::add_figures(CampaignFigures& figures) const {
  figures.reports = reports_;
  figures.unreadable = unreadable_;
  figures.tests = tests_;
  figures.passed = passed_;
  figures.failed = failed_;
  if (view_ != nullptr) view_->add_figures(figures);
}

std::set<ShownTest> IndexWriter::shown_failed() const {
  std::set<ShownTest> shown;
  for (const FailedTest& test : failed_tests_) {
    // Tests with service_number 0 are left out, matching store, which never looks them up in the
    // history.
    if (test.service_number != 0) shown.emplace(test.report, test.service_number, test.test_number);
  }
  return shown;
}

}  // namespace html
