#include "campaign/index_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "campaign/campaign_view.h"
#include "web/labels.h"
#include "web/markup.h"
#include "web/messages.h"
#include "web/output_file.h"
#include "web/valid_text.h"

namespace fs = std::filesystem;

namespace html {
namespace {

// The index keeps this much traceability on its own page at most.
constexpr std::uint64_t kInlineTrace = 2u << 20;
constexpr std::uint64_t kTraceBudget = kPageLimit - (96u << 10);
// And this much of the reports table.
constexpr std::uint64_t kInlineRows = 1u << 20;
// And this much of the sections above the reports table and of the table.
constexpr std::uint64_t kInlineIndex = 3u << 20;
constexpr std::uint64_t kRowCutSpacing = 64u << 10;

// Links in rows and traceability records start with kFromIndex, which is
// nothing on the index and "../" on the pages in index.pages/.
constexpr char kFromIndex = '\x01';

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
  out.clear();
  append_page_head(out, label("index"));
  if (!css.empty()) {
    std::size_t at = out.find("href=\"testreq_report.css\"");
    out.replace(at, 25, "href=\"" + css + "\"");
  }
  out += "<header class=\"top\"><h1>";
  append_badge(out, status);
  out += ' ';
  out += label("index");
  out += "</h1>";
}

// The foot of a page in index.pages/: links to the index and to the pages
// before and after it in its series.
std::string series_foot(const std::vector<std::string>& files, std::size_t at) {
  auto name = [&](std::size_t page) { return uri_escaped(files[page].substr(files[page].rfind('/') + 1)); };
  std::string out = "</main><footer><nav class=\"pages\"><a href=\"../index.html\">";
  out += label("index");
  out += "</a>";
  if (at > 0) out += "<a href=\"" + name(at - 1) + "\">" + std::string(label("previous")) + "</a>";
  if (at + 1 < files.size()) out += "<a href=\"" + name(at + 1) + "\">" + std::string(label("next")) + "</a>";
  out += "</nav></footer></body></html>";
  return out;
}

}  // namespace

IndexWriter::IndexWriter(std::string directory) : directory_(std::move(directory)) {}

bool IndexWriter::open() { return trace_.open(directory_) && rows_.open(directory_); }

void IndexWriter::append_row() {
  rows_.append(row_);
  std::uint64_t last = row_cuts_.empty() ? 0 : row_cuts_.back();
  if (rows_.size() - last >= kRowCutSpacing) row_cuts_.push_back(rows_.size());
}

void IndexWriter::add_row(const SummaryHead& head, const std::string& to_pages) {
  ++reports_;
  row_.clear();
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
  if (unreadable) {
    append_badge(row_, "KO");
    row_ += "</td><td colspan=\"4\">";
    row_ += label("unreadable");
    row_ += ": ";
    append_shown(row_, head.error, 4 * kShownNameBytes);
    row_ += "</td></tr>";
    ++failed_reports_;
    append_row();
    return;
  }
  if (head.status != "OK") ++failed_reports_;
  append_badge(row_, head.status);
  row_ += "</td><td class=\"num\">" + std::to_string(head.tests) + "</td><td class=\"num\">" +
           std::to_string(head.passed) + "</td><td class=\"num\">" + std::to_string(head.failed) + "</td><td>";
  append_percent_bar(row_, static_cast<double>(head.passed), static_cast<double>(head.tests));
  row_ += "</td></tr>";
  append_row();
}

bool IndexWriter::add_totals(const SummaryHead& head) {
  // Every sum the campaign forms (its totals, a requirement's covering tests
  // over its reports) stays within these; a summary that would take one
  // beyond 63 bits is not added.
  std::int64_t tests = tests_, passed = passed_, failed = failed_, found = tests_found_;
  if (__builtin_add_overflow(tests, head.tests, &tests) || __builtin_add_overflow(passed, head.passed, &passed) ||
      __builtin_add_overflow(failed, head.failed, &failed) ||
      __builtin_add_overflow(found, std::max(head.tests, head.tests_found), &found)) {
    return false;
  }
  tests_ = tests;
  passed_ = passed;
  failed_ = failed;
  tests_found_ = found;
  return true;
}

bool IndexWriter::add_summary(const std::string& file, const std::string& to_pages, const std::string& label) {
  SummaryHead head;
  std::string error;
  std::vector<SummaryRequirement> requirements;
  bool ok = read_summary(
      file, head, [&](const SummaryRequirement& requirement) { requirements.push_back(requirement); }, error);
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
  for (const SummaryRequirement& requirement : requirements) {
    auto [entry, added] = ids_.try_emplace(requirement.name, static_cast<std::uint32_t>(entries_.size()));
    if (added) entries_.push_back(Entry{requirement.name, false});
    if (requirement.ko) entries_[entry->second].ko = true;
    std::string href = to_pages + uri_escaped_path(requirement.page.empty() ? head.page : requirement.page) + "#";
    append_requirement_id(href, requirement.name);
    std::string record = requirement.ko ? "<a class=\"ko\" href=\"" : "<a href=\"";
    record += kFromIndex;
    record += href;
    record += "\">";
    append_shown(record, report_label, kShownNameBytes);
    //: After a report's name: its tests that cover a requirement, and of them the failed ones.
    record += fill(translate("labels", ": %1 covering, %2 failing"),
                   {std::to_string(requirement.covering), std::to_string(requirement.failing)});
    record += "</a> ";
    trace_.append(entry->second, record);
    if (view_ != nullptr) {
      view_->requirement(report_label, href, requirement.name, requirement.covering, requirement.failing,
                         requirement.ko);
    }
  }
  if (view_ != nullptr) view_->report(report_label, file, ok && head.error.empty());
  add_row(head, to_pages);
  return ok;
}

std::vector<std::string> IndexWriter::write_report_pages(const std::string& status, bool& ok) {
  std::vector<std::uint64_t> cuts = row_cuts_;
  if (cuts.empty() || cuts.back() != rows_.size()) cuts.push_back(rows_.size());
  // Pages as the cuts allow, each under the budget.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  std::uint64_t from = 0;
  for (std::uint64_t cut : cuts) {
    if (ranges.empty() || cut - ranges.back().first > kTraceBudget) ranges.emplace_back(from, cut);
    else ranges.back().second = cut;
    from = cut;
  }
  std::vector<std::string> files;
  for (std::size_t at = 0; at < ranges.size(); ++at) files.push_back("index.pages/reports-" + std::to_string(at + 1) + ".html");
  if (!own_directory(fs::path(directory_) / "index.pages")) {
    ok = false;
    return files;
  }
  for (std::size_t at = 0; at < ranges.size(); ++at) {
    OutputFile page(fs::path(directory_) / files[at]);
    if (!page.open()) {
      ok = false;
      continue;
    }
    std::string out;
    index_top(out, status, "../testreq_report.css");
    out += "<nav><a href=\"../index.html\">";
    out += label("index");
    out += "</a></nav></header><main><section id=\"reports\"><h2>";
    out += label("reports");
    out += "</h2>";
    append_table_head(out, "reports", {"report-column", "status", "#tests", "#passed", "#failed", "pass-rate"});
    page.write(out);
    // The rows link to pages beside the index, one level up from here.
    rows_.copy(ranges[at].first, ranges[at].second, [&](std::string_view piece) {
      page.write(from_pages(piece));
    });
    page.write("</tbody></table></div></section>" + series_foot(files, at));
    if (!page.commit()) ok = false;
  }
  return files;
}

bool IndexWriter::write() {
  // A campaign without a single test passed nothing: it is never shown OK.
  std::string status = failed_reports_ > 0 || tests_ == 0 ? "KO" : "OK";
  std::vector<std::uint32_t> order(entries_.size());
  for (std::uint32_t id = 0; id < order.size(); ++id) order[id] = id;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (entries_[a].ko != entries_[b].ko) return entries_[a].ko;
    return entries_[a].name < entries_[b].name;
  });
  std::uint64_t trace_bytes = 0;
  for (std::uint32_t id = 0; id < entries_.size(); ++id) {
    trace_bytes += trace_.group_bytes(id) + 2 * entries_[id].name.size() + 96;
  }
  // The sections above the reports share the index's room with the
  // traceability.
  bool paged = trace_bytes + preamble_.size() > kInlineTrace;

  auto page_top = [&](std::string& out, const std::string& css) { index_top(out, status, css); };
  auto trace_head = [&](std::string& out) { append_table_head(out, "trace", {"requirement", "status", "covered-by"}); };

  // Traceability pages first, when the rows are too many for the index.
  bool ok = true;
  std::vector<std::pair<std::string, std::string>> trace_pages;  // file, "first – last"
  if (paged) {
    if (!own_directory(fs::path(directory_) / "index.pages")) ok = false;
    std::unique_ptr<OutputFile> page;
    std::string out;
    std::uint64_t written = 0;
    std::string first_name, last_name;
    auto close_page = [&](bool more) {
      out += "</tbody></table></div></section></main><footer><nav class=\"pages\"><a href=\"../index.html\">";
      out += label("index");
      out += "</a>";
      if (trace_pages.size() > 1) {
        out += "<a href=\"" + trace_pages[trace_pages.size() - 2].first.substr(12) + "\">" +
               std::string(label("previous")) + "</a>";
      }
      if (more) {
        out += "<a href=\"traceability-" + std::to_string(trace_pages.size() + 1) + ".html\">" +
               std::string(label("next")) + "</a>";
      }
      out += "</nav></footer></body></html>";
      page->write(out);
      out.clear();
      if (!page->commit()) ok = false;
      trace_pages.back().second = first_name + " – " + last_name;
      page.reset();
    };
    auto open_page = [&] {
      if (page) close_page(true);
      std::string name = "index.pages/traceability-" + std::to_string(trace_pages.size() + 1) + ".html";
      trace_pages.emplace_back(name, std::string());
      page = std::make_unique<OutputFile>(fs::path(directory_) / name);
      if (!page->open()) ok = false;
      page_top(out, "../testreq_report.css");
      out += "<nav><a href=\"../index.html\">";
      out += label("index");
      out += "</a></nav></header><main><section id=\"traceability\"><h2>";
      out += label("traceability");
      out += "</h2>";
      trace_head(out);
      written = 0;
      first_name.clear();
    };
    std::int64_t current = -1;
    std::size_t next = 0;
    auto start_row = [&](std::uint32_t id, bool continued) {
      std::uint64_t size = trace_.group_bytes(id) + 2 * entries_[id].name.size() + 96;
      if (!page || (!continued && written + out.size() > 4096 && written + out.size() + size > kTraceBudget)) {
        open_page();
      }
      if (first_name.empty()) first_name = cut_text(entries_[id].name, 64);
      last_name = cut_text(entries_[id].name, 64);
      out += "<tr><th>";
      append_shown(out, entries_[id].name, kShownNameBytes);
      out += "</th><td>";
      append_badge(out, entries_[id].ko ? "KO" : "OK");
      out += "</td><td>";
    };
    bool read = trace_.read(order, [&](std::uint32_t id, std::string_view record) {
      while (current != static_cast<std::int64_t>(id)) {
        if (current >= 0) out += "</td></tr>";
        start_row(order[next++], false);
        current = order[next - 1];
      }
      if (written + out.size() + record.size() > kTraceBudget) {
        out += "</td></tr>";
        written += out.size();
        open_page();
        start_row(id, true);
      }
      out += from_pages(record);
      if (out.size() > (1u << 20)) {
        written += out.size();
        page->write(out);
        out.clear();
      }
    });
    if (!read) ok = false;
    if (current >= 0) out += "</td></tr>";
    if (page) close_page(false);
  }

  OutputFile index(fs::path(directory_) / "index.html");
  if (!index.open()) return false;
  std::string out;
  page_top(out, "");
  out += "<dl class=\"figures\">";
  auto figure = [&](std::string_view css, std::string_view key, const std::string& value) {
    append_figure(out, css, key, value);
  };
  figure("", "reports", std::to_string(reports_));
  figure("", "tests", std::to_string(tests_));
  figure("ok", "passed", std::to_string(passed_));
  figure("ko", "failed", std::to_string(failed_));
  std::string bar;
  append_percent_bar(bar, static_cast<double>(passed_), static_cast<double>(tests_));
  figure("rate", "pass-rate", bar);
  out += "</dl><nav>";
  out += preamble_nav_;
  out += "<a href=\"#reports\">";
  out += label("reports");
  out += "</a><a href=\"#traceability\">";
  out += label("traceability");
  out += "</a></nav></header><main>";
  out += preamble_;
  out += "<section id=\"reports\"><h2>";
  out += label("reports");
  out += "</h2>";
  std::vector<std::string> report_pages;
  if (rows_.size() > kInlineRows || preamble_.size() + rows_.size() > kInlineIndex) {
    report_pages = write_report_pages(status, ok);
  }
  if (!report_pages.empty()) {
    out += "<p class=\"pages\">" + std::string(label("pages")) + ":";
    for (std::size_t at = 0; at < report_pages.size(); ++at) {
      out += " <a href=\"" + uri_escaped_path(report_pages[at]) + "\">" + std::to_string(at + 1) + "</a>";
    }
    out += "</p>";
  }
  if (reports_ > 0) {
    append_table_head(out, "reports", {"report-column", "status", "#tests", "#passed", "#failed", "pass-rate"});
    index.write(out);
    if (report_pages.empty()) rows_.copy(0, rows_.size(), [&](std::string_view piece) { index.write(on_index(piece)); });
    out = "</tbody><tfoot><tr class=\"total\"><th>";
    out += label("total");
    out += "</th><td>";
    append_badge(out, status);
    out += "</td><td class=\"num\">" + std::to_string(tests_) + "</td><td class=\"num\">" + std::to_string(passed_) +
           "</td><td class=\"num\">" + std::to_string(failed_) + "</td><td>";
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
    for (const auto& [file, range] : trace_pages) {
      out += "<li><a href=\"" + uri_escaped_path(file) + "\">";
      append_escaped(out, range);
      out += "</a></li>";
    }
    out += "</ul>";
  } else {
    trace_head(out);
    index.write(out);
    out.clear();
    std::int64_t current = -1;
    std::size_t next = 0;
    if (!trace_.read(order, [&](std::uint32_t id, std::string_view record) {
          while (current != static_cast<std::int64_t>(id)) {
            if (current >= 0) out += "</td></tr>";
            current = order[next++];
            out += "<tr><th>";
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
  out += "</section></main></body></html>";
  index.write(out);
  // Pages of an earlier, larger campaign go.
  std::vector<std::string> kept;
  for (const auto& [file, range] : trace_pages) kept.push_back(file.substr(file.rfind('/') + 1));
  for (const std::string& file : report_pages) kept.push_back(file.substr(file.rfind('/') + 1));
  remove_stale_pages(fs::path(directory_) / "index.pages", kept);
  return index.commit() && ok;
}

}  // namespace html
