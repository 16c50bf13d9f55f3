// The pages of a report laid out from the parts its pass made: one page
// when everything fits, otherwise an overview and pages of consecutive
// services, requirements, failed tests, rows of the services table and
// coverage listings. A page's body waits in memory (it is at most a page)
// until the page ends, so that its top and its foot carry the same links,
// to the next page too.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "pages/report_pages.h"
#include "web/labels.h"
#include "web/markup.h"
#include "web/messages.h"
#include "web/numbers.h"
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
// What the overview's lists of pages take at most, all together; past it a
// page is listed by its number only.
constexpr std::uint64_t kPageListBytes = 256u << 10;
// The overview's headings, notes and table heads around what it lists.
constexpr std::uint64_t kOverviewFrame = 16u << 10;
constexpr std::uint32_t kNone = UINT32_MAX;

// The page of service `number` (from 1): the first page for a number that
// no service has.
std::uint32_t page_of(const ServiceParts& parts, const ServicePageIndex& pages, std::uint32_t number) {
  if (number == 0 || number > parts.count()) return 0;
  return pages.page(parts.ko(number - 1), number - 1);
}

}  // namespace

// One report's pages, made one at a time: markers become the path from the
// page being made to the page they name.
class PageLayout {
 public:
  explicit PageLayout(ReportPages& pages) : pages_(pages) {}
  bool write();
  const std::vector<std::string>& names() const { return names_; }
  ServicePageIndex& service_pages() { return service_pages_; }

 private:
  // A piece of a service on a page: all of it, or the tests between two
  // cuts. The plan of the service pages waits in a spool, a page's pieces
  // after another's, so that it does not grow with the report either.
  struct Range {
    bool ko;
    std::uint64_t from, to;
    // Its service's <summary>, shown again on a page it continues on.
    std::uint64_t summary_start, summary_end;
    bool reopen = false;  // a service continued from the page before
    bool close = false;   // a service continued on the page after
  };
  static constexpr std::size_t kRangeBytes = 4 * 8 + 1;
  void plan(const Range& range);
  // The pieces of the next service page, the pages read in order.
  bool next_planned(std::vector<Range>& ranges);
  // What a page holds, by the short names of its first and last rows.
  struct Span {
    std::string first, last;
    bool any = false;
    void add(std::string_view from, std::string_view to) {
      if (!any) first = from;
      last = to;
      any = true;
    }
  };
  // What the overview (or the only page) shows besides the services: the
  // lists of the pages that hold a part instead of it (empty when it holds
  // the part itself), the modules and the run information.
  struct Overview {
    std::string failed_pages, service_pages, table_pages, requirement_pages, listing_pages;
    std::string modules, information;
  };

  // Paths.
  std::uint32_t add_page(std::string name);
  std::string link(std::uint32_t from, std::uint32_t to) const;
  void append_link(std::string& out, std::uint32_t from, std::uint32_t to) const;

  // The page being made.
  void begin(std::uint32_t page, std::string_view heading);
  void put(std::string_view bytes);
  void put_spool(Spool& spool, std::uint64_t from, std::uint64_t to);
  bool end(std::uint32_t previous, std::uint32_t next);
  std::uint64_t written() const { return body_.size(); }
  std::string title() const;
  std::string navigation(std::uint32_t previous, std::uint32_t next) const;
  std::string top(const std::string& nav) const;
  std::string foot(const std::string& nav) const;

  // Sections.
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
  std::string run_information() const;
  std::string modules_table() const;
  std::string page_list(std::uint32_t first, std::uint32_t count);
  void last_sections(const Overview& overview);
  void failed_rows(std::uint64_t until);

  ReportPages& pages_;
  std::vector<std::string> names_;  // relative to the output directory
  std::vector<std::string> escaped_;  // each page's file name, escaped for a link
  std::string escaped_top_, escaped_folder_;  // the first page, the folder of the others
  std::vector<Span> spans_;         // by page
  std::string stem_;
  std::uint32_t current_ = 0;
  bool open_ = false;
  std::string heading_;
  std::string body_;
  std::string carry_;
  std::uint64_t list_room_ = kPageListBytes;
  bool ok_ = true;
  // The plan of the service pages: how many pieces each page holds, the
  // pieces in a spool, the last one held back until it is known whether
  // its service goes on over the next page.
  std::vector<std::uint32_t> planned_pieces_;
  Spool plan_;
  std::uint32_t pages_read_ = 0;
  std::uint64_t pieces_read_ = 0;
  Range held_{};
  bool holding_ = false;
  ServicePageIndex service_pages_;
};

std::uint32_t PageLayout::add_page(std::string name) {
  // What a link to the page holds, escaped once: a report's pages hold
  // millions of links.
  if (names_.empty()) escaped_top_ = uri_escaped(name);
  escaped_.push_back(uri_escaped(std::string_view(name).substr(name.rfind('/') + 1)));
  names_.push_back(std::move(name));
  spans_.emplace_back();
  return static_cast<std::uint32_t>(names_.size() - 1);
}

std::string PageLayout::link(std::uint32_t from, std::uint32_t to) const {
  std::string out;
  append_link(out, from, to);
  return out;
}

void PageLayout::append_link(std::string& out, std::uint32_t from, std::uint32_t to) const {
  if (from == to) return;
  if (to == 0) {
    out += "../";
    out += escaped_top_;
    return;
  }
  if (from == 0) {
    out += escaped_folder_;
    out += '/';
  }
  out += escaped_[to];
}

void PageLayout::begin(std::uint32_t page, std::string_view heading) {
  current_ = page;
  heading_ = heading;
  body_.clear();
  carry_.clear();
  open_ = true;
}

void PageLayout::put(std::string_view bytes) {
  std::string joined;
  if (!carry_.empty()) {
    carry_.append(bytes);
    joined.swap(carry_);
    bytes = joined;
  }
  std::size_t run = 0;
  std::size_t at = 0;
  while ((at = bytes.find(kMark, at)) != std::string_view::npos) {
    if (bytes.size() - at < kMarkSize) break;
    body_.append(bytes.substr(run, at - run));
    char kind = bytes[at + 1];
    std::uint32_t number;
    std::memcpy(&number, bytes.data() + at + 2, sizeof number);
    std::uint32_t target = 0;
    if (kind == 'S') target = page_of(pages_.service_parts_, service_pages_, number);
    if (kind == 'R') target = number < pages_.requirements_.size() ? pages_.requirements_[number].page : 0;
    append_link(body_, current_, target);
    at += kMarkSize;
    run = at;
  }
  if (at != std::string_view::npos) {
    // A marker cut by the end of a piece waits for the next.
    body_.append(bytes.substr(run, at - run));
    carry_.assign(bytes.substr(at));
  } else {
    body_.append(bytes.substr(run));
  }
}

void PageLayout::put_spool(Spool& spool, std::uint64_t from, std::uint64_t to) {
  if (!spool.copy(from, to, [&](std::string_view piece) { put(piece); })) ok_ = false;
}

std::string PageLayout::title() const {
  std::string title(label("report"));
  if (!pages_.shown_name().empty()) title += ": " + cut_text(pages_.shown_name());
  title += " (" + cut_text(pages_.run_status_, 16) + ")";
  if (!heading_.empty()) title += " — " + heading_;
  return title;
}

// The links at the top and the foot of a page, the same at both: back to
// the campaign, then the sections of the overview (or the only page), or
// the overview and the neighbours of a page in its series.
std::string PageLayout::navigation(std::uint32_t previous, std::uint32_t next) const {
  std::string out = "<nav class=\"pages\">";
  auto add = [&](std::string_view address, std::string_view text) {
    out += "<a href=\"";
    out += address;
    out += "\">";
    out += text;
    out += "</a>";
  };
  if (const std::string& index = pages_.place_.index; !index.empty()) {
    //: The link from a report's pages back to the index of its campaign.
    add((current_ == 0 ? "" : "../") + uri_escaped_path(index), translate("pages", "Campaign"));
  }
  if (current_ == 0) {
    for (auto [anchor, key] : {std::pair{"#failed", "failed-tests"}, {"#services", "services"},
                               {"#requirements", "requirements"}, {"#coverage", "coverage"}, {"#run", "information"}}) {
      add(anchor, label(key));
    }
  } else {
    add(link(current_, 0), label("overview"));
    if (previous != kNone) add(link(current_, previous), label("previous"));
    if (next != kNone) add(link(current_, next), label("next"));
  }
  out += "</nav>";
  return out;
}

std::string PageLayout::top(const std::string& nav) const {
  const ReportPages& p = pages_;
  std::string out = "<header class=\"top\"><h1>";
  append_badge(out, p.run_status_);
  out += ' ';
  out += label("report");
  if (!p.shown_name().empty()) {
    out += " <span class=\"subject\">";
    append_shown(out, p.shown_name(), kShownNameBytes);
    out += "</span>";
  }
  out += "</h1>";
  if (current_ != 0) return out + nav + "</header><main>";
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
  std::int64_t failing_requirements = 0;
  for (const auto& requirement : p.requirements_) failing_requirements += requirement.ko ? 1 : 0;
  auto with_ko = [](std::int64_t all, std::int64_t ko) { return shown_count(all) + " (" + shown_count(ko) + " KO)"; };
  figure("", "tests", shown_count(p.tests_));
  figure("ok", "passed", shown_count(p.passed_));
  figure("ko", "failed", shown_count(p.failed_));
  figure("", "services", with_ko(p.services_, p.failing_services_));
  figure("", "requirements", with_ko(static_cast<std::int64_t>(p.requirements_.size()), failing_requirements));
  std::string bar;
  append_percent_bar(bar, static_cast<double>(p.passed_), static_cast<double>(p.tests_));
  figure("rate", "pass-rate", bar);
  out += "</dl>";
  return out + nav + "</header><main>";
}

std::string PageLayout::foot(const std::string& nav) const {
  std::string out = "</main><footer>" + nav + "<p>";
  if (pages_.shown_name().empty()) {
    out += label("rendered-unnamed");
  } else {
    out += label("rendered");
    out += ' ';
    append_shown(out, pages_.shown_name(), kShownNameBytes);
    out += '.';
  }
  out += "</p></footer></body></html>";
  return out;
}

bool PageLayout::end(std::uint32_t previous, std::uint32_t next) {
  open_ = false;
  const std::string nav = navigation(previous, next);
  std::string head;
  append_page_head(head, title());
  if (current_ != 0) {
    // Pages in the subdirectory reach the shared style sheet one level up.
    std::size_t at = head.find("href=\"testreq_report.css\"");
    if (at != std::string::npos) head.replace(at, 25, "href=\"../testreq_report.css\"");
  }
  head += top(nav);
  OutputFile file(fs::path(pages_.place_.directory) / names_[current_]);
  bool written = file.open();
  if (written) {
    file.write(head);
    file.write(body_);
    file.write(foot(nav));
    written = file.commit();
  }
  body_.clear();
  carry_.clear();
  if (!written) ok_ = false;
  return written;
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
  std::uint32_t previous = kNone;
  auto open_page = [&] {
    std::uint32_t page = add_page(stem_ + ".pages/requirements-" + std::to_string(++page_number) + ".html");
    if (open_) {
      put("</tbody></table></div></section>");
      std::uint32_t before = current_;
      end(previous, page);
      previous = before;
    }
    begin(page, label("requirements"));
    put("<section id=\"requirements\"><h2>");
    put(label("requirements"));
    put("</h2>");
    requirements_head();
  };
  auto holds = [&](std::uint32_t id) {
    const std::string name = cut_text(entries[id].name, kCutNameBytes);
    spans_[current_].add(name, name);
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
    if (paged && (!open_ || (written() > 4096 && written() + size > kBudget))) open_page();
    entries[id].page = paged ? current_ : 0;
    if (paged) holds(id);
    put(row_head(id, true));
    open_row = id;
  };
  std::size_t next = 0;
  bool read = pages_.holders_.read(order, [&](std::uint32_t id, std::string_view record) {
    while (open_row != static_cast<std::int64_t>(id)) {
      if (open_row >= 0) put("</td></tr>");
      start_row(order[next++]);
    }
    if (paged && written() + estimate(record.size(), 1) > kBudget) {
      put("</td></tr>");
      open_page();
      holds(id);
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
  if (paged && open_) {
    put("</tbody></table></div></section>");
    end(previous, kNone);
  }
}

std::uint32_t PageLayout::paged_rows(CutSpool& spool, std::string_view prefix, std::string_view heading,
                                     void (PageLayout::*head)(), std::uint32_t& count) {
  std::uint32_t first = kNone, previous = kNone;
  std::uint64_t from = 0, markers_from = 0;
  count = 0;
  auto on_cut = [&](const CutSpool::Cut& cut) {
    if (cut.offset <= from) return;
    std::uint64_t size = estimate(cut.offset - from, cut.markers - markers_from);
    if (!open_ || written() + size > kBudget) {
      std::uint32_t page = add_page(stem_ + ".pages/" + std::string(prefix) + "-" + std::to_string(++count) + ".html");
      if (first == kNone) first = page;
      if (open_) {
        put("</tbody></table></div></section>");
        std::uint32_t before = current_;
        end(previous, page);
        previous = before;
      }
      begin(page, heading);
      put("<section><h2>");
      put(heading);
      put("</h2>");
      (this->*head)();
    }
    spans_[current_].add(cut.first, cut.last);
    put_spool(spool.spool, from, cut.offset);
    from = cut.offset;
    markers_from = cut.markers;
  };
  if (!spool.cuts.read(0, spool.cuts.size(), on_cut)) ok_ = false;
  on_cut(spool.rest());
  if (open_) {
    put("</tbody></table></div></section>");
    end(previous, kNone);
  }
  return first;
}

std::string PageLayout::modules_table() const {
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
    out += "</code></th><td class=\"num\">" + shown_count(module.listings) + "</td><td class=\"num\">" +
           shown_count(module.covered) + "/" + shown_count(module.branches) + "</td><td>";
    append_percent_bar(out, static_cast<double>(module.covered), static_cast<double>(module.branches));
    out += "</td></tr>";
  }
  out += "</tbody></table></div>";
  if (left_out > 0) {
    out += "<p class=\"none\">";
    append_not_shown(out, left_out);
    out += "</p>";
  }
  return out;
}

// The section of the run's identification, environment and notes; the
// notes' links are markers still.
std::string PageLayout::run_information() const {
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
  if (p.run_has_notes_) {
    out += "<div class=\"holder\"><h3>";
    out += label("run-notes");
    out += "</h3>";
    out += p.run_notes_;
    out += "</div>";
  }
  out += "</section>";
  return out;
}

bool PageLayout::write_single() {
  for (auto& entry : pages_.requirements_) entry.page = 0;
  Overview overview;
  if (!pages_.modules_.empty()) overview.modules = modules_table();
  overview.information = run_information();
  begin(0, {});
  put("<section id=\"failed\"><h2>");
  put(label("failed-tests"));
  put(" (" + shown_count(static_cast<std::int64_t>(pages_.failed_rows_)) + ")</h2>");
  failed_rows(pages_.failed_table_.spool.size());
  put_spool(pages_.services_ko_.spool, 0, pages_.services_ko_.spool.size());
  put_spool(pages_.services_ok_.spool, 0, pages_.services_ok_.spool.size());
  if (pages_.services_ == 0) put(none("no-service"));
  last_sections(overview);
  return ok_;
}

// Services in the order the page shows them (failing ones first), packed
// into pages; a service larger than a page is cut between its tests.
void PageLayout::plan_services() {
  if (!plan_.open(pages_.place_.directory)) {
    ok_ = false;
    return;
  }
  std::uint64_t used = kBudget;  // no page yet
  std::uint32_t number_of_pages = 0;
  auto new_page = [&] {
    planned_pieces_.push_back(0);
    add_page(stem_ + ".pages/services-" + std::to_string(++number_of_pages) + ".html");
    used = 0;
  };
  for (bool ko : {true, false}) {
    CutSpool& spool = ko ? pages_.services_ko_ : pages_.services_ok_;
    std::vector<CutSpool::Cut> cuts;
    const bool read = pages_.service_parts_.read(ko, [&](const ServicePart& part) {
      std::uint64_t size = estimate(part.end - part.start, part.markers_end - part.markers_start);
      if (used + size > kBudget && used > 0) new_page();
      service_pages_.place(ko, part.index, static_cast<std::uint32_t>(names_.size() - 1));
      auto place = [&](std::uint64_t from, std::uint64_t to, bool reopen) {
        plan(Range{ko, from, to, part.summary_start, part.summary_end, reopen, false});
        spans_.back().add(part.name, part.name);
      };
      if (used + size <= kBudget) {
        place(part.start, part.end, false);
        used += size;
        return;
      }
      // Cut between tests.
      cuts.clear();
      if (!spool.cuts.read(part.first_cut, part.cut_count, [&](const CutSpool::Cut& cut) { cuts.push_back(cut); })) {
        ok_ = false;
      }
      std::uint64_t from = part.start, markers_from = part.markers_start;
      bool reopen = false;
      std::uint64_t reopen_size = part.summary_end - part.summary_start + 96;
      for (std::size_t c = 0; c <= cuts.size(); ++c) {
        std::uint64_t to = c < cuts.size() ? cuts[c].offset : part.end;
        std::uint64_t markers_to = c < cuts.size() ? cuts[c].markers : part.markers_end;
        if (to <= from) continue;
        std::uint64_t piece = estimate(to - from, markers_to - markers_from);
        if (used > 0 && used + piece > kBudget) {
          held_.close = true;
          new_page();
          reopen = true;
          used = reopen_size;
        }
        place(from, to, reopen);
        reopen = false;
        used += piece;
        from = to;
        markers_from = markers_to;
      }
    });
    if (!read) ok_ = false;
  }
  if (holding_) plan(Range{});
}

// Each piece waits until the next is planned: only then is it known
// whether its service goes on over the next page.
void PageLayout::plan(const Range& range) {
  if (holding_) {
    char record[kRangeBytes];
    char* at = record;
    for (std::uint64_t value : {held_.from, held_.to, held_.summary_start, held_.summary_end}) {
      std::memcpy(at, &value, sizeof value);
      at += sizeof value;
    }
    *at = static_cast<char>((held_.ko ? 1 : 0) | (held_.reopen ? 2 : 0) | (held_.close ? 4 : 0));
    plan_.append(std::string_view(record, sizeof record));
  }
  held_ = range;
  holding_ = !planned_pieces_.empty() && range.to > range.from;
  if (holding_) ++planned_pieces_.back();
}

bool PageLayout::next_planned(std::vector<Range>& ranges) {
  const std::uint64_t first = pieces_read_;
  const std::uint32_t pieces = planned_pieces_[pages_read_++];
  pieces_read_ += pieces;
  std::string records;
  if (!plan_.read(first * kRangeBytes, pieces * kRangeBytes, records)) return false;
  ranges.clear();
  for (const char* at = records.data(); at < records.data() + records.size(); at += kRangeBytes) {
    Range range{};
    std::uint64_t values[4];
    std::memcpy(values, at, sizeof values);
    range.from = values[0];
    range.to = values[1];
    range.summary_start = values[2];
    range.summary_end = values[3];
    const char flags = at[sizeof values];
    range.ko = (flags & 1) != 0;
    range.reopen = (flags & 2) != 0;
    range.close = (flags & 4) != 0;
    ranges.push_back(range);
  }
  return true;
}

bool PageLayout::write_split() {
  add_page(pages_.place_.page);
  plan_services();
  const std::uint32_t first_service_page = 1;
  const auto service_pages = static_cast<std::uint32_t>(planned_pieces_.size());
  Overview overview;

  // Requirements first: the service pages link into them.
  std::uint64_t requirement_bytes = 0;
  for (std::uint32_t id = 0; id < pages_.requirements_.size(); ++id) {
    requirement_bytes += 2 * pages_.requirements_[id].name.size() + 160 +
                         estimate(pages_.holders_.group_bytes(id), pages_.holders_.group_records(id));
  }
  const bool requirements_inline = requirement_bytes <= kInlineRequirements;
  const auto first_requirement_page = static_cast<std::uint32_t>(names_.size());
  if (!requirements_inline) requirement_rows(true);
  const auto requirement_pages = static_cast<std::uint32_t>(names_.size()) - first_requirement_page;

  std::vector<Range> ranges;
  for (std::uint32_t at = 0; at < service_pages; ++at) {
    std::uint32_t page = first_service_page + at;
    begin(page, label("services"));
    put("<section id=\"services\"><h2>");
    put(label("services"));
    put("</h2>");
    if (!next_planned(ranges)) ok_ = false;
    for (const Range& range : ranges) {
      CutSpool& spool = range.ko ? pages_.services_ko_ : pages_.services_ok_;
      if (range.reopen) {
        put("<details class=\"svc\" open>");
        put_spool(spool.spool, range.summary_start, range.summary_end);
        put("<p class=\"none\">" + std::string(label("continued")) + "</p><ul class=\"tests\">");
      }
      put_spool(spool.spool, range.from, range.to);
      if (range.close) put("</ul></details>");
    }
    put("</section>");
    end(at > 0 ? page - 1 : kNone, at + 1 < service_pages ? page + 1 : kNone);
  }

  const CutSpool& failed = pages_.failed_table_;
  std::uint32_t failed_pages = 0, first_failed_page = kNone;
  const bool all_failed_apart = pages_.first_failed_cut_ && pages_.first_failed_end_ < failed.spool.size();
  if (all_failed_apart) {
    first_failed_page =
        paged_rows(pages_.failed_table_, "failed", label("all-failed"), &PageLayout::failed_head, failed_pages);
  }
  std::uint32_t listing_pages = 0, first_listing_page = kNone;
  const bool listings_inline = estimate(pages_.listings_.spool.size(), pages_.listings_.markers) <= kInlineListings;
  if (!listings_inline) {
    first_listing_page =
        paged_rows(pages_.listings_, "coverage", label("per-listing"), &PageLayout::listings_head, listing_pages);
  }

  // The overview holds the services table when the table fits in the room
  // that the rest leaves; otherwise the table has pages of its own.
  if (!pages_.modules_.empty()) overview.modules = modules_table();
  overview.information = run_information();
  overview.failed_pages = page_list(first_failed_page, failed_pages);
  overview.service_pages = page_list(first_service_page, service_pages);
  overview.requirement_pages = page_list(first_requirement_page, requirement_pages);
  overview.listing_pages = page_list(first_listing_page, listing_pages);
  const std::uint64_t failed_until = all_failed_apart ? pages_.first_failed_end_ : failed.spool.size();
  const std::uint64_t failed_markers = all_failed_apart ? pages_.first_failed_markers_ : failed.markers;
  std::uint64_t rest = kOverviewFrame + estimate(failed_until, failed_markers) + overview.modules.size() +
                       estimate(overview.information.size(), pages_.run_note_markers_) +
                       overview.failed_pages.size() + overview.service_pages.size() +
                       overview.requirement_pages.size() + overview.listing_pages.size();
  if (requirements_inline) rest += requirement_bytes;
  if (listings_inline) rest += estimate(pages_.listings_.spool.size(), pages_.listings_.markers);
  const CutSpool& rows = pages_.service_rows_table_;
  const std::uint64_t table = estimate(rows.spool.size(), rows.markers);
  // The list of the table's pages, were it to have some.
  rest += (table / (kBudget / 2) + 1) * (pages_.max_link_ + 64 + 12 * kCutNameBytes);
  const std::uint64_t room = rest < kBudget ? std::min(kInlineServiceRows, kBudget - rest) : 0;
  std::uint32_t table_pages = 0;
  if (table > room) {
    //: The heading and title of a page that holds part of the table of a report's services.
    const std::string table_heading = translate("pages", "Table of services");
    const std::uint32_t first = paged_rows(pages_.service_rows_table_, "service-list", table_heading,
                                           &PageLayout::services_table_head, table_pages);
    overview.table_pages = page_list(first, table_pages);
  }

  begin(0, {});
  put("<section id=\"failed\"><h2>");
  put(label("failed-tests"));
  const std::string failed_count = shown_count(static_cast<std::int64_t>(pages_.failed_rows_));
  put(" (" + failed_count + ")</h2>");
  if (failed_pages > 0) {
    put("<p>" + std::string(label("first-failed")) + " <a href=\"" + link(0, first_failed_page) + "\">" +
        std::string(label("all-failed")) + " (" + failed_count + ")</a></p>");
    put(overview.failed_pages);
  }
  failed_rows(failed_until);
  if (pages_.services_ > 0) {
    if (table_pages == 0) {
      services_table_head();
      put_spool(pages_.service_rows_table_.spool, 0, rows.spool.size());
      put("</tbody></table></div>");
    } else {
      //: Above the list of the pages that hold the table of a report's services.
      put("<h3>" + translate("pages", "Table of services, by page") + "</h3>");
      put(overview.table_pages);
    }
  } else {
    put(none("no-service"));
  }
  if (service_pages > 0) {
    put("<h3>" + std::string(label("service-pages")) + "</h3>");
    put(overview.service_pages);
  }
  last_sections(overview);
  return ok_;
}

// The requirements, the coverage and the run information, which end the
// overview (or the only page); requirements and listings that went to
// pages of their own are lists of those pages.
void PageLayout::last_sections(const Overview& overview) {
  put("</section><section id=\"requirements\"><h2>");
  put(label("requirements"));
  put("</h2>");
  if (pages_.requirements_.empty()) {
    put(none("no-requirement"));
  } else if (overview.requirement_pages.empty()) {
    requirements_head();
    requirement_rows(false);
    put("</tbody></table></div>");
  } else {
    put("<p class=\"pages\">" + std::string(label("pages")) + ":</p>");
    put(overview.requirement_pages);
  }
  put("</section><section id=\"coverage\"><h2>");
  put(label("coverage"));
  put("</h2>");
  if (!pages_.modules_.empty()) {
    put(overview.modules);
    if (overview.listing_pages.empty()) {
      listings_head();
      put_spool(pages_.listings_.spool, 0, pages_.listings_.spool.size());
      put("</tbody></table></div>");
    } else {
      put("<h3>" + std::string(label("per-listing")) + "</h3>");
      put("<p class=\"pages\">" + std::string(label("pages")) + ":</p>");
      put(overview.listing_pages);
    }
  } else {
    put(none("no-coverage"));
  }
  put("</section>");
  put(overview.information);
  end(kNone, kNone);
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

// The pages [first, first + count) as the overview lists them: each by the
// first and last rows it holds, by its number once the lists have taken
// their room. Empty when there are none.
std::string PageLayout::page_list(std::uint32_t first, std::uint32_t count) {
  if (count == 0) return {};
  std::string out = "<ol class=\"pages\">";
  for (std::uint32_t at = 0; at < count; ++at) {
    const std::uint32_t page = first + at;
    const Span& span = spans_[page];
    std::string item = "<li><a href=\"" + link(0, page) + "\">";
    if (span.any && !(span.first.empty() && span.last.empty()) && list_room_ > 0) {
      std::string from, to;
      append_escaped(from, span.first);
      append_escaped(to, span.last);
      //: A page of a long list named by its first and last rows: two services, requirements...
      item += span.first == span.last ? from : fill(translate("pages", "%1 – %2"), {from, to});
    } else {
      item += shown_count(at + 1);
    }
    item += "</a></li>";
    list_room_ -= std::min<std::uint64_t>(list_room_, item.size());
    out += item;
  }
  out += "</ol>";
  return out;
}

bool PageLayout::write() {
  const std::string& page = pages_.place_.page;
  stem_ = page.size() > 5 ? page.substr(0, page.size() - 5) : page;
  escaped_folder_ = uri_escaped(stem_ + ".pages");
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
    add_page(page);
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
  service_pages_ = std::move(layout.service_pages());
  return ok && !services_ko_.failed() && !services_ok_.failed() && !failed_table_.failed() &&
         !service_rows_table_.failed() && !holders_.failed() && !listings_.failed() && !service_parts_.failed();
}

std::string ReportPages::service_page(std::uint32_t number) const {
  const std::uint32_t page = page_of(service_parts_, service_pages_, number);
  return page < page_names_.size() ? page_names_[page] : place_.page;
}

std::string ReportPages::requirement_page(std::string_view name) const {
  auto found = requirement_ids_.find(std::string(name));
  if (found == requirement_ids_.end()) return place_.page;
  std::uint32_t page = requirements_[found->second].page;
  return page < page_names_.size() ? page_names_[page] : place_.page;
}

}  // namespace html
