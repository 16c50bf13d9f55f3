// The pages of a report laid out from the parts its pass made: one page
// when everything fits, otherwise an overview and pages of consecutive
// services, requirements, failed tests and coverage listings.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "pages/report_pages.h"
#include "web/labels.h"
#include "web/markup.h"
#include "web/messages.h"
#include "web/output_file.h"
#include "web/valid_text.h"

namespace fs = std::filesystem;

namespace html {
namespace {

std::string none(std::string_view key) {
  std::string out;
  append_none(out, key);
  return out;
}

constexpr std::size_t kMarkSize = 6;
// Room left for the top and bottom of a page.
constexpr std::uint64_t kBudget = kPageLimit - (96u << 10);
// What an overview shows at most of each list before pointing to its pages.
constexpr std::uint64_t kInlineRequirements = 1u << 20;
constexpr std::uint64_t kInlineListings = 512u << 10;
constexpr std::uint64_t kInlineServiceRows = 768u << 10;
// What the table of modules takes at most.
constexpr std::size_t kModulesBytes = 256u << 10;

}  // namespace

// One page being written: markers become the path from this page to the
// page they name.
class PageLayout {
 public:
  explicit PageLayout(ReportPages& pages) : pages_(pages) {}
  bool write();
  const std::vector<std::string>& names() const { return names_; }
  const std::vector<std::uint32_t>& service_pages() const { return service_page_; }

 private:
  struct Range {
    bool ko;
    std::uint64_t from, to;
    std::uint32_t part;
    bool reopen = false;  // a service continued from the page before
    bool close = false;   // a service continued on the page after
  };

  // Paths.
  std::uint32_t add_page(std::string name);
  std::string link(std::uint32_t from, std::uint32_t to) const;

  // The page being written.
  bool begin(std::uint32_t page, std::string_view heading);
  void put(std::string_view bytes);
  void put_spool(Spool& spool, std::uint64_t from, std::uint64_t to);
  bool end(std::uint32_t previous, std::uint32_t next);
  std::uint64_t written() const { return written_; }

  // Sections.
  void top(bool overview);
  void failed_head();
  void requirements_head();
  void listings_head();
  void services_table_head();
  bool write_single();
  bool write_split();
  void plan_services();
  std::vector<std::uint32_t> requirement_order() const;
  void requirement_rows(bool paged);
  std::uint64_t estimate(std::uint64_t bytes, std::uint64_t markers) const {
    return bytes + markers * pages_.max_link_;
  }
  // Pages of the rows of `spool` between its cuts, each with `head()` and
  // the table's end; returns the first page.
  std::uint32_t paged_rows(CutSpool& spool, std::string_view prefix, std::string_view heading,
                           void (PageLayout::*head)(), std::uint32_t& count);
  void run_information();
  void modules_table();
  // Pages that hold a section instead of the overview; none when count is 0.
  struct Elsewhere {
    std::uint32_t first = 0, count = 0;
  };
  void last_sections(Elsewhere requirements, Elsewhere listings);
  void page_links(std::uint32_t first, std::uint32_t count);
  void failed_rows(std::uint64_t until);

  ReportPages& pages_;
  std::vector<std::string> names_;  // relative to the output directory
  std::string stem_;
  std::unique_ptr<OutputFile> file_;
  std::uint32_t current_ = 0;
  std::uint64_t written_ = 0;
  std::string carry_;
  std::string out_;
  bool ok_ = true;
  std::vector<std::vector<Range>> service_plan_;
  std::vector<std::uint32_t> service_page_;  // by service number
};

std::uint32_t PageLayout::add_page(std::string name) {
  names_.push_back(std::move(name));
  return static_cast<std::uint32_t>(names_.size() - 1);
}

std::string PageLayout::link(std::uint32_t from, std::uint32_t to) const {
  if (from == to) return {};
  if (to == 0) return "../" + uri_escaped(names_[0]);
  std::string file = names_[to].substr(names_[to].rfind('/') + 1);
  if (from == 0) return uri_escaped(stem_ + ".pages") + "/" + uri_escaped(file);
  return uri_escaped(file);
}

bool PageLayout::begin(std::uint32_t page, std::string_view heading) {
  current_ = page;
  written_ = 0;
  carry_.clear();
  file_ = std::make_unique<OutputFile>(fs::path(pages_.place_.directory) / names_[page]);
  if (!file_->open()) {
    ok_ = false;
    return false;
  }
  std::string title = std::string(label("report")) + ": " + cut_text(pages_.report_name_) + " (" +
                      cut_text(pages_.run_status_, 16) + ")";
  if (!heading.empty()) title += " — " + std::string(heading);
  out_.clear();
  append_page_head(out_, title);
  if (page != 0) {
    // Pages in the subdirectory reach the shared style sheet one level up.
    std::size_t at = out_.find("href=\"testreq_report.css\"");
    if (at != std::string::npos) out_.replace(at, 25, "href=\"../testreq_report.css\"");
  }
  put(out_);
  return true;
}

void PageLayout::put(std::string_view bytes) {
  if (!file_) return;
  std::string expanded;
  if (!carry_.empty()) {
    carry_.append(bytes);
    expanded.swap(carry_);
    bytes = expanded;
  }
  std::size_t run = 0;
  std::size_t at = 0;
  std::string piece;
  while ((at = bytes.find(kMark, at)) != std::string_view::npos) {
    if (bytes.size() - at < kMarkSize) break;
    file_->write(bytes.substr(run, at - run));
    written_ += at - run;
    char kind = bytes[at + 1];
    std::uint32_t number;
    std::memcpy(&number, bytes.data() + at + 2, sizeof number);
    std::uint32_t target = 0;
    if (kind == 'S') target = number < service_page_.size() ? service_page_[number] : 0;
    if (kind == 'R') target = number < pages_.requirements_.size() ? pages_.requirements_[number].page : 0;
    piece = link(current_, target);
    file_->write(piece);
    written_ += piece.size();
    at += kMarkSize;
    run = at;
  }
  if (at != std::string_view::npos) {
    // A marker cut by the end of a piece waits for the next.
    file_->write(bytes.substr(run, at - run));
    written_ += at - run;
    carry_.assign(bytes.substr(at));
  } else {
    file_->write(bytes.substr(run));
    written_ += bytes.size() - run;
  }
}

void PageLayout::put_spool(Spool& spool, std::uint64_t from, std::uint64_t to) {
  if (!spool.copy(from, to, [&](std::string_view piece) { put(piece); })) ok_ = false;
}

bool PageLayout::end(std::uint32_t previous, std::uint32_t next) {
  std::string bottom = "</main><footer>";
  if (current_ != 0) {
    bottom += "<nav class=\"pages\"><a href=\"" + link(current_, 0) + "\">" + std::string(label("overview")) + "</a>";
    if (previous != UINT32_MAX) {
      bottom += "<a href=\"" + link(current_, previous) + "\">" + std::string(label("previous")) + "</a>";
    }
    if (next != UINT32_MAX) bottom += "<a href=\"" + link(current_, next) + "\">" + std::string(label("next")) + "</a>";
    bottom += "</nav>";
  }
  if (pages_.report_name_.empty()) {
    bottom += label("rendered-unnamed");
  } else {
    bottom += label("rendered");
    bottom += ' ';
    append_shown(bottom, pages_.report_name_, kShownNameBytes);
    bottom += '.';
  }
  bottom += "</footer></body></html>";
  put(bottom);
  bool committed = file_->commit();
  file_.reset();
  if (!committed) ok_ = false;
  return committed;
}

void PageLayout::top(bool overview) {
  const ReportPages& p = pages_;
  std::string out = "<header class=\"top\"><h1>";
  append_badge(out, p.run_status_);
  out += ' ';
  out += label("report");
  out += " <span class=\"subject\">";
  append_shown(out, p.report_name_, kShownNameBytes);
  out += "</span></h1>";
  if (!overview) {
    // The neighbours in the same series of pages (services-1, services-2...),
    // as far as they are known when the page starts; the foot of the page
    // always names both.
    auto series = [&](std::uint32_t page) { return names_[page].substr(0, names_[page].rfind('-')); };
    out += "<nav><a href=\"" + link(current_, 0) + "\">" + std::string(label("overview")) + "</a>";
    if (current_ > 1 && series(current_ - 1) == series(current_)) {
      out += "<a href=\"" + link(current_, current_ - 1) + "\">" + std::string(label("previous")) + "</a>";
    }
    if (current_ + 1 < names_.size() && series(current_ + 1) == series(current_)) {
      out += "<a href=\"" + link(current_, current_ + 1) + "\">" + std::string(label("next")) + "</a>";
    }
    out += "</nav></header><main>";
    put(out);
    return;
  }
  out += "<p class=\"byline\">";
  if (!p.suite_path_.empty()) {
    out += label("suite");
    out += " <code>";
    append_shown(out, p.suite_path_, kShownNameBytes);
    out += "</code>, ";
    out += label("author");
  } else {
    out += label("Author");
  }
  out += ' ';
  append_shown(out, p.author_, kShownNameBytes);
  if (p.has_run_date_) {
    out += ", ";
    out += label("run");
    out += ' ';
    append_shown(out, p.run_date_, kShownNameBytes);
  }
  out += "</p><dl class=\"figures\">";
  auto figure = [&](std::string_view css, std::string_view key, const std::string& value) {
    append_figure(out, css, key, value);
  };
  std::uint32_t failing_requirements = 0;
  for (const auto& requirement : p.requirements_) failing_requirements += requirement.ko ? 1 : 0;
  figure("", "tests", std::to_string(p.tests_));
  figure("ok", "passed", std::to_string(p.passed_));
  figure("ko", "failed", std::to_string(p.failed_));
  figure("", "services", std::to_string(p.services_) + " (" + std::to_string(p.failing_services_) + " KO)");
  figure("", "requirements",
         std::to_string(p.requirements_.size()) + " (" + std::to_string(failing_requirements) + " KO)");
  std::string bar;
  append_percent_bar(bar, static_cast<double>(p.passed_), static_cast<double>(p.tests_));
  figure("rate", "pass-rate", bar);
  out += "</dl><nav>";
  for (auto [anchor, key] : {std::pair{"failed", "failed-tests"}, {"services", "services"},
                             {"requirements", "requirements"}, {"coverage", "coverage"}, {"run", "information"}}) {
    out += "<a href=\"#";
    out += anchor;
    out += "\">";
    out += label(key);
    out += "</a>";
  }
  out += "</nav></header><main>";
  put(out);
}

void PageLayout::failed_head() {
  std::string out;
  append_table_head(out, "failed", {"service", "test", "failed-elements", "requirements"});
  put(out);
}

void PageLayout::requirements_head() {
  std::string out;
  append_table_head(out, "reqindex", {"requirement", "status", "covered-by"});
  put(out);
}

void PageLayout::listings_head() {
  std::string out = "<h3>";
  out += label("per-listing");
  out += "</h3>";
  append_table_head(out, "listings", {"measured-in", "module", "#covered", "coverage"});
  put(out);
}

void PageLayout::services_table_head() {
  std::string out;
  append_table_head(out, "services", {"service", "status", "#tests", "#passed", "#failed"});
  put(out);
}

std::vector<std::uint32_t> PageLayout::requirement_order() const {
  std::vector<std::uint32_t> order(pages_.requirements_.size());
  for (std::uint32_t id = 0; id < order.size(); ++id) order[id] = id;
  const auto& entries = pages_.requirements_;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (entries[a].ko != entries[b].ko) return entries[a].ko;
    return entries[a].name < entries[b].name;
  });
  return order;
}

// The rows of the requirement index: on the current page, or on pages of
// their own (requirements-N.html) that start when the next row would not
// fit; a row larger than a page goes on over the next.
void PageLayout::requirement_rows(bool paged) {
  std::vector<std::uint32_t> order = requirement_order();
  auto& entries = pages_.requirements_;
  std::uint32_t page_number = 0;
  std::uint32_t previous = UINT32_MAX;
  auto open_page = [&] {
    std::uint32_t page = add_page(stem_ + ".pages/requirements-" + std::to_string(++page_number) + ".html");
    if (file_) {
      put("</tbody></table></div></section>");
      std::uint32_t before = current_;
      end(previous, page);
      previous = before;
    }
    begin(page, label("requirements"));
    top(false);
    put("<section id=\"requirements\"><h2>");
    put(label("requirements"));
    put("</h2>");
    requirements_head();
  };
  std::int64_t open_row = -1;
  auto row_head = [&](std::uint32_t id, bool with_id) {
    std::string out = "<tr";
    if (with_id) {
      out += " id=\"";
      append_requirement_id(out, entries[id].name);
      out += '"';
    }
    out += "><th>";
    append_shown(out, entries[id].name, kShownTextBytes);
    out += "</th><td>";
    append_badge(out, entries[id].ko ? "KO" : "OK");
    out += "</td><td>";
    return out;
  };
  auto start_row = [&](std::uint32_t id) {
    std::uint64_t size = 2 * entries[id].name.size() + 160 +
                         estimate(pages_.holders_.group_bytes(id), pages_.holders_.group_records(id));
    if (paged && (!file_ || (written_ > 4096 && written_ + size > kBudget))) open_page();
    entries[id].page = paged ? current_ : 0;
    put(row_head(id, true));
    open_row = id;
  };
  std::size_t next = 0;
  bool read = pages_.holders_.read(order, [&](std::uint32_t id, std::string_view record) {
    while (open_row != static_cast<std::int64_t>(id)) {
      if (open_row >= 0) put("</td></tr>");
      start_row(order[next++]);
    }
    if (paged && written_ + estimate(record.size(), 1) > kBudget) {
      put("</td></tr>");
      open_page();
      put(row_head(id, false));
    }
    put(record);
  });
  if (!read) ok_ = false;
  if (open_row >= 0) put("</td></tr>");
  // Requirements named without any holder record cannot happen, but rows
  // are owed for every name all the same.
  while (next < order.size()) {
    start_row(order[next++]);
    put("</td></tr>");
  }
  if (paged && file_) {
    put("</tbody></table></div></section>");
    end(previous, UINT32_MAX);
  }
}

std::uint32_t PageLayout::paged_rows(CutSpool& spool, std::string_view prefix, std::string_view heading,
                                     void (PageLayout::*head)(), std::uint32_t& count) {
  std::uint32_t first = UINT32_MAX, previous = UINT32_MAX;
  std::uint64_t from = 0, markers_from = 0;
  std::vector<CutSpool::Cut> cuts = spool.cuts;
  cuts.push_back(CutSpool::Cut{spool.spool.size(), spool.markers});
  count = 0;
  for (const CutSpool::Cut& cut : cuts) {
    if (cut.offset <= from) continue;
    std::uint64_t size = estimate(cut.offset - from, cut.markers - markers_from);
    if (!file_ || written_ + size > kBudget) {
      std::uint32_t page = add_page(stem_ + ".pages/" + std::string(prefix) + "-" + std::to_string(++count) + ".html");
      if (first == UINT32_MAX) first = page;
      if (file_) {
        put("</tbody></table></div></section>");
        std::uint32_t before = current_;
        end(previous, page);
        previous = before;
      }
      begin(page, heading);
      top(false);
      put("<section><h2>");
      put(heading);
      put("</h2>");
      (this->*head)();
    }
    put_spool(spool.spool, from, cut.offset);
    from = cut.offset;
    markers_from = cut.markers;
  }
  if (file_) {
    put("</tbody></table></div></section>");
    end(previous, UINT32_MAX);
  }
  return first;
}

void PageLayout::modules_table() {
  std::string out = "<h3>";
  out += label("per-module");
  out += "</h3>";
  append_table_head(out, "modules", {"module", "#listings", "#covered", "coverage"});
  std::size_t left_out = 0;
  for (const auto& [name, module] : pages_.modules_) {
    // Modules beyond this room are counted: the overview stays a page.
    if (out.size() > kModulesBytes) {
      ++left_out;
      continue;
    }
    out += "<tr><th><code>";
    append_shown(out, name, kShownNameBytes);
    out += "</code></th><td class=\"num\">" + std::to_string(module.listings) + "</td><td class=\"num\">" +
           std::to_string(module.covered) + "/" + std::to_string(module.branches) + "</td><td>";
    append_percent_bar(out, static_cast<double>(module.covered), static_cast<double>(module.branches));
    out += "</td></tr>";
  }
  out += "</tbody></table></div>";
  if (left_out > 0) {
    out += "<p class=\"none\">";
    append_not_shown(out, left_out);
    out += "</p>";
  }
  put(out);
}

void PageLayout::run_information() {
  const ReportPages& p = pages_;
  std::string out = "<section id=\"run\"><h2>";
  out += label("information");
  out += "</h2><div class=\"columns\"><div>";
  if (!p.report_info_.empty()) {
    out += "<table class=\"grid kv\">";
    for (const auto& [name, value] : p.report_info_) {
      out += "<tr><th>";
      append_shown(out, label(name), kShownNameBytes);
      out += "</th><td>";
      append_shown(out, value, kShownTextBytes);
      out += "</td></tr>";
    }
    out += "</table>";
  } else {
    append_none(out, "no-identification");
  }
  out += "</div><div><h3>";
  out += label("environment");
  out += "</h3>";
  if (!p.environment_.empty()) {
    out += "<table class=\"grid kv\">";
    for (const auto& [name, value] : p.environment_) {
      out += "<tr><th>";
      append_shown(out, name, kShownNameBytes);
      out += "</th><td class=\"pre\">";
      append_shown(out, value, kShownTextBytes);
      out += "</td></tr>";
    }
    out += "</table>";
  }
  if (!p.typed_entries_.empty()) {
    out += "<table class=\"grid\"><thead><tr>";
    for (const char* key : {"entry", "name", "attribute", "value"}) {
      out += "<th>";
      out += label(key);
      out += "</th>";
    }
    out += "</tr></thead><tbody>";
    out += p.typed_entries_;
    out += "</tbody></table>";
  }
  if (p.environment_.empty() && p.typed_entries_.empty()) append_none(out, "no-environment");
  if (p.info_omitted_ > 0) {
    out += "<p class=\"none\">";
    append_not_shown(out, p.info_omitted_);
    out += "</p>";
  }
  out += "</div></div>";
  put(out);
  if (p.run_has_notes_) {
    put("<div class=\"holder\"><h3>");
    put(label("run-notes"));
    put("</h3>");
    put(p.run_notes_);
    put("</div>");
  }
  put("</section>");
}

bool PageLayout::write_single() {
  service_page_.assign(pages_.services_ + 1, 0);
  for (auto& entry : pages_.requirements_) entry.page = 0;
  if (!begin(0, {})) return false;
  top(true);
  put("<section id=\"failed\"><h2>");
  put(label("failed-tests"));
  put(" (" + std::to_string(pages_.failed_rows_) + ")</h2>");
  failed_rows(pages_.failed_table_.spool.size());
  put_spool(pages_.services_ko_.spool, 0, pages_.services_ko_.spool.size());
  put_spool(pages_.services_ok_.spool, 0, pages_.services_ok_.spool.size());
  if (pages_.services_ == 0) put(none("no-service"));
  put("</section><section id=\"requirements\"><h2>");
  put(label("requirements"));
  put("</h2>");
  last_sections(Elsewhere{}, Elsewhere{});
  return ok_;
}

// Services in the order the page shows them (failing ones first), packed
// into pages; a service larger than a page is cut between its tests.
void PageLayout::plan_services() {
  service_page_.assign(pages_.services_ + 1, 0);
  std::uint64_t used = kBudget;  // no page yet
  std::uint32_t number_of_pages = 0;
  auto new_page = [&] {
    service_plan_.emplace_back();
    add_page(stem_ + ".pages/services-" + std::to_string(++number_of_pages) + ".html");
    used = 0;
  };
  for (bool ko : {true, false}) {
    CutSpool& spool = ko ? pages_.services_ko_ : pages_.services_ok_;
    for (std::uint32_t index = 0; index < pages_.service_parts_.size(); ++index) {
      const auto& part = pages_.service_parts_[index];
      if (part.ko != ko) continue;
      std::uint64_t size = estimate(part.end - part.start, part.markers_end - part.markers_start);
      if (used + size > kBudget && used > 0) new_page();
      service_page_[index + 1] = static_cast<std::uint32_t>(names_.size() - 1);
      if (used + size <= kBudget) {
        service_plan_.back().push_back(Range{ko, part.start, part.end, index});
        used += size;
        continue;
      }
      // Cut between tests.
      std::uint64_t from = part.start, markers_from = part.markers_start;
      bool reopen = false;
      std::uint64_t reopen_size = part.summary_end - part.summary_start + 96;
      for (std::uint32_t c = 0; c <= part.cut_count; ++c) {
        std::uint64_t to = c < part.cut_count ? spool.cuts[part.first_cut + c].offset : part.end;
        std::uint64_t markers_to = c < part.cut_count ? spool.cuts[part.first_cut + c].markers : part.markers_end;
        if (to <= from) continue;
        std::uint64_t piece = estimate(to - from, markers_to - markers_from);
        if (used > 0 && used + piece > kBudget) {
          service_plan_.back().back().close = true;
          new_page();
          reopen = true;
          used = reopen_size;
        }
        service_plan_.back().push_back(Range{ko, from, to, index, reopen, false});
        reopen = false;
        used += piece;
        from = to;
        markers_from = markers_to;
      }
    }
  }
}

bool PageLayout::write_split() {
  add_page(pages_.place_.page);
  plan_services();
  std::uint32_t first_service_page = service_plan_.empty() ? UINT32_MAX : 1;

  // Requirements first: the service pages link into them.
  bool requirements_inline = true;
  std::uint64_t requirement_bytes = 0;
  for (std::uint32_t id = 0; id < pages_.requirements_.size(); ++id) {
    requirement_bytes += 2 * pages_.requirements_[id].name.size() + 160 +
                         estimate(pages_.holders_.group_bytes(id), pages_.holders_.group_records(id));
  }
  std::uint32_t first_requirement_page = static_cast<std::uint32_t>(names_.size());
  std::uint32_t requirement_pages = 0;
  if (requirement_bytes > kInlineRequirements) {
    requirements_inline = false;
    requirement_rows(true);
    requirement_pages = static_cast<std::uint32_t>(names_.size()) - first_requirement_page;
  }

  for (std::uint32_t at = 0; at < service_plan_.size(); ++at) {
    std::uint32_t page = first_service_page + at;
    if (!begin(page, label("services"))) return false;
    top(false);
    put("<section id=\"services\"><h2>");
    put(label("services"));
    put("</h2>");
    for (const Range& range : service_plan_[at]) {
      CutSpool& spool = range.ko ? pages_.services_ko_ : pages_.services_ok_;
      if (range.reopen) {
        const auto& part = pages_.service_parts_[range.part];
        put("<details class=\"svc\" open>");
        put_spool(spool.spool, part.summary_start, part.summary_end);
        put("<p class=\"none\">" + std::string(label("continued")) + "</p><ul class=\"tests\">");
      }
      put_spool(spool.spool, range.from, range.to);
      if (range.close) put("</ul></details>");
    }
    put("</section>");
    end(at > 0 ? page - 1 : UINT32_MAX, at + 1 < service_plan_.size() ? page + 1 : UINT32_MAX);
  }

  std::uint32_t failed_pages = 0, first_failed_page = UINT32_MAX;
  const bool all_failed_apart = pages_.first_failed_cut_ && pages_.first_failed_end_ < pages_.failed_table_.spool.size();
  if (all_failed_apart) {
    first_failed_page = paged_rows(pages_.failed_table_, "failed", label("all-failed"), &PageLayout::failed_head, failed_pages);
  }
  std::uint32_t listing_pages = 0, first_listing_page = UINT32_MAX;
  bool listings_inline = estimate(pages_.listings_.spool.size(), pages_.listings_.markers) <= kInlineListings;
  if (!listings_inline) {
    first_listing_page =
        paged_rows(pages_.listings_, "coverage", label("per-listing"), &PageLayout::listings_head, listing_pages);
  }

  // The overview.
  if (!begin(0, {})) return false;
  top(true);
  put("<section id=\"failed\"><h2>");
  put(label("failed-tests"));
  put(" (" + std::to_string(pages_.failed_rows_) + ")</h2>");
  if (failed_pages > 0) {
    put("<p>" + std::string(label("first-failed")) + " <a href=\"" + link(0, first_failed_page) + "\">" +
        std::string(label("all-failed")) + " (" + std::to_string(pages_.failed_rows_) + ")</a></p>");
  }
  failed_rows(all_failed_apart ? pages_.first_failed_end_ : pages_.failed_table_.spool.size());
  if (first_service_page != UINT32_MAX) page_links(first_service_page, static_cast<std::uint32_t>(service_plan_.size()));
  if (pages_.services_ > 0) {
    services_table_head();
    std::uint64_t until = 0;
    for (const auto& cut : pages_.service_rows_table_.cuts) {
      if (estimate(cut.offset, cut.markers) > kInlineServiceRows) break;
      until = cut.offset;
    }
    bool all = estimate(pages_.service_rows_table_.spool.size(), pages_.service_rows_table_.markers) <=
               kInlineServiceRows;
    if (all) until = pages_.service_rows_table_.spool.size();
    put_spool(pages_.service_rows_table_.spool, 0, until);
    put("</tbody></table></div>");
    if (!all) put(none("more-services"));
  } else {
    put(none("no-service"));
  }
  put("</section><section id=\"requirements\"><h2>");
  put(label("requirements"));
  put("</h2>");
  last_sections(requirements_inline ? Elsewhere{} : Elsewhere{first_requirement_page, requirement_pages},
                listings_inline ? Elsewhere{} : Elsewhere{first_listing_page, listing_pages});
  return ok_;
}

// The requirements, the coverage and the run information, which end the
// overview (or the only page); requirements and listings that went to
// pages of their own are links to those pages.
void PageLayout::last_sections(Elsewhere requirements, Elsewhere listings) {
  if (pages_.requirements_.empty()) {
    put(none("no-requirement"));
  } else if (requirements.count == 0) {
    requirements_head();
    requirement_rows(false);
    put("</tbody></table></div>");
  } else {
    page_links(requirements.first, requirements.count);
  }
  put("</section><section id=\"coverage\"><h2>");
  put(label("coverage"));
  put("</h2>");
  if (!pages_.modules_.empty()) {
    modules_table();
    if (listings.count == 0) {
      listings_head();
      put_spool(pages_.listings_.spool, 0, pages_.listings_.spool.size());
      put("</tbody></table></div>");
    } else {
      put("<h3>" + std::string(label("per-listing")) + "</h3>");
      page_links(listings.first, listings.count);
    }
  } else {
    put(none("no-coverage"));
  }
  put("</section>");
  run_information();
  end(UINT32_MAX, UINT32_MAX);
}

// The failed-test table up to `until` in its spool, and the head of the
// services section after it.
void PageLayout::failed_rows(std::uint64_t until) {
  if (pages_.failed_rows_ > 0) {
    failed_head();
    put_spool(pages_.failed_table_.spool, 0, until);
    put("</tbody></table></div>");
  } else {
    put(none("no-failed-test"));
  }
  put("</section><section id=\"services\"><h2>");
  put(label("services"));
  put("</h2>");
}

void PageLayout::page_links(std::uint32_t first, std::uint32_t count) {
  std::string out = "<p class=\"pages\">" + std::string(label("pages")) + ":";
  for (std::uint32_t at = 0; at < count; ++at) {
    out += " <a href=\"" + link(0, first + at) + "\">" + std::to_string(at + 1) + "</a>";
  }
  out += "</p>";
  put(out);
}

bool PageLayout::write() {
  const std::string& page = pages_.place_.page;
  stem_ = page.size() > 5 ? page.substr(0, page.size() - 5) : page;
  pages_.max_link_ = 2 * uri_escaped(page).size() + 3 * 32 + 16;
  const ReportPages& p = pages_;
  std::uint64_t total = 32768 + p.typed_entries_.size() + p.run_notes_.size() + p.failed_table_.spool.size() +
                        p.services_ko_.spool.size() + p.services_ok_.spool.size() + p.listings_.spool.size();
  for (const auto& [name, value] : p.report_info_) total += name.size() + value.size() + 64;
  for (const auto& [name, value] : p.environment_) total += name.size() + value.size() + 64;
  for (std::uint32_t id = 0; id < p.requirements_.size(); ++id) {
    total += 2 * p.requirements_[id].name.size() + 160 + p.holders_.group_bytes(id);
  }
  for (const auto& [name, module] : p.modules_) total += 2 * name.size() + 200;
  const fs::path folder = fs::path(p.place_.directory) / (stem_ + ".pages");
  if (total <= kBudget) {
    names_.push_back(page);
    // The pages of an earlier, larger rendering of the report go.
    remove_stale_pages(folder, {});
    return write_single();
  }
  if (!own_directory(folder)) return false;
  const bool ok = write_split();
  std::vector<std::string> kept;
  for (const std::string& name : names_) kept.push_back(name.substr(name.rfind('/') + 1));
  remove_stale_pages(folder, kept);
  return ok;
}

bool ReportPages::write() {
  PageLayout layout(*this);
  bool ok = layout.write();
  page_names_ = layout.names();
  service_pages_ = layout.service_pages();
  return ok && !services_ko_.spool.failed() && !services_ok_.spool.failed() && !failed_table_.spool.failed() &&
         !holders_.failed() && !listings_.spool.failed();
}

std::string ReportPages::service_page(std::uint32_t number) const {
  const std::uint32_t page = number < service_pages_.size() ? service_pages_[number] : 0;
  return page < page_names_.size() ? page_names_[page] : place_.page;
}

std::string ReportPages::requirement_page(std::string_view name) const {
  auto found = requirement_ids_.find(std::string(name));
  if (found == requirement_ids_.end()) return place_.page;
  std::uint32_t page = requirements_[found->second].page;
  return page < page_names_.size() ? page_names_[page] : place_.page;
}

}  // namespace html
