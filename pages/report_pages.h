#pragma once
// The pages of one report, made in the one pass over it: every part of the
// page is formatted as the report is read and waits in a temporary file in
// the order it will be shown; at the end the parts are laid out into one
// page, or, for a report too large for a browser to open comfortably, into
// an overview page and pages of consecutive services, failed tests, rows
// of the services table, requirements and coverage listings, none over
// kPageLimit bytes, which the overview lists by their first and last rows.
//
// Links between parts carry a marker (kMark, a kind letter and a number)
// in place of the page they point into, since that page is known only once
// everything is laid out; kMark is a control byte that a report's text can
// never hold.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pages/cut_spool.h"
#include "pages/report_events.h"
#include "pages/service_page_index.h"
#include "pages/service_parts.h"
#include "web/markup.h"
#include "web/spool.h"

namespace html {

inline constexpr char kMark = '\x01';

// Where one report's pages go: DIR/PAGE, and DIR/STEM.pages/ when split.
struct PagePlace {
  std::string directory;
  std::string page;  // "stack.html"
  // The campaign's index from DIR ("index.html"), when the report is part
  // of one; every page links back to it.
  std::string index = {};
  // What names the report when it has no REPORT_NAME: its file's name.
  std::string file_name = {};
};

class ReportPages : public ReportEvents {
 public:
  // Anchored at `place`; temporaries in its directory.
  explicit ReportPages(PagePlace place);
  bool open();

  void run(const Attributes& attributes) override;
  void run_entry(std::string_view element, const Attributes& attributes) override;
  void comment(const Holder& holder, std::string_view text) override;
  void requirement(const Holder& holder, const Requirement& requirement) override;
  void listing(const Holder& holder, const Listing& listing) override;
  void service_start(const Service& service) override;
  void service_end(const Service& service) override;
  void test_start(const Service& service, const Test& test) override;
  void test_end(const Service& service, const Test& test) override;
  void element(const Holder& holder, std::string_view status) override;
  void element_end(const Holder& holder, std::string_view status) override;
  void run_end() override;

  // Lays the parts out and writes the pages; false after a message.
  bool write();

  // After write(): the page (relative to the output directory) that holds
  // each requirement's entry, by name, for the summary.
  std::string requirement_page(std::string_view name) const;
  // After write(): the page that holds service `number` and its tests.
  std::string service_page(std::uint32_t number) const;
  const std::string& report_name() const { return report_name_; }
  // What the pages call the report: its REPORT_NAME, or its file's name.
  const std::string& shown_name() const { return report_name_.empty() ? place_.file_name : report_name_; }
  const std::string& status() const { return run_status_; }

 private:
  friend class PageLayout;
  struct RequirementEntry {
    std::string name;
    bool ko = false;
    std::uint32_t page = 0;
  };
  struct Module {
    std::int64_t listings = 0, covered = 0, branches = 0;
  };

  // What one holder (the run, a service, a test with its elements) shows of
  // its notes on a page: past `limit` bytes the rest is only counted.
  struct Budget {
    std::uint64_t limit;
    std::uint64_t shown = 0, omitted = 0;
    bool take();  // room for one more? counts one left out when not
  };
  static constexpr std::uint64_t kHolderBytes = 1u << 20;
  static constexpr std::uint64_t kRunNotesBytes = 256u << 10;
  Budget& budget(const Holder& holder);
  bool shows(const Holder& holder, Budget& room);

  std::uint32_t requirement_id(std::string_view name);
  // The spool or text that the current holder writes into.
  std::string& notes_target();
  void flush_service_text();
  void close_requirement_paragraph();
  void close_elements();
  void close_tests();
  void append_marker(std::string& out, char kind, std::uint32_t number, std::uint64_t& count);
  // <a href="(page of the service)#sN[-tM]">TEXT</a>; no test when 0.
  void append_service_link(std::string& out, std::uint32_t service, std::uint32_t test, std::string_view text,
                           std::uint64_t& count);
  void append_holder_link(std::string& out, const Holder& holder, bool ko, std::uint64_t& count);
  // The listing's own table, under its totals.
  void append_coverage_table(std::string& out, const Listing& listing, std::int64_t covered, std::int64_t branches);

  PagePlace place_;
  bool opened_ = false;

  // The run's head.
  std::string run_status_, suite_path_, author_, report_name_, run_date_;
  bool has_author_ = false, has_run_date_ = false;
  std::vector<std::pair<std::string, std::string>> report_info_, environment_;
  std::uint64_t info_bytes_ = 0, info_omitted_ = 0;
  Budget run_budget_{kRunNotesBytes}, service_budget_{kHolderBytes}, test_budget_{kHolderBytes};
  bool element_shown_ = true;
  std::string typed_entries_;  // rows of the typed-entry table
  std::string run_notes_;      // the run's own comments, requirements, listings
  std::uint64_t run_note_markers_ = 0;
  bool run_has_notes_ = false;
  std::int64_t tests_ = 0, passed_ = 0, failed_ = 0;
  std::uint32_t services_ = 0, failing_services_ = 0;

  // Services, failing ones and passed ones apart.
  CutSpool services_ko_, services_ok_;
  // Where each service lies in those spools; the open service's apart.
  ServiceParts service_parts_;
  ServicePart part_;
  std::string text_;  // what the current event adds to its service
  std::uint64_t text_markers_ = 0;
  bool in_service_ = false, tests_open_ = false, elements_open_ = false, paragraph_open_ = false;
  Level paragraph_level_ = Level::kRun;

  // Failed tests: the rows of the current service wait for its row count.
  CutSpool failed_table_;
  std::uint64_t failed_rows_ = 0;
  bool first_failed_cut_ = false;
  std::uint64_t first_failed_end_ = 0;  // offset after the first rows the overview shows
  std::uint64_t first_failed_markers_ = 0;
  std::string service_rows_;
  std::vector<std::size_t> service_row_ends_;
  std::vector<std::uint64_t> service_row_marks_;  // links up to each row's end
  bool test_failed_ = false;
  std::uint64_t service_row_markers_ = 0;
  std::uint32_t service_failed_ = 0;
  std::string test_failed_elements_, test_requirements_;
  std::size_t test_failed_element_count_ = 0, test_requirement_count_ = 0;
  std::uint64_t test_requirement_markers_ = 0;

  // The services table of an overview.
  CutSpool service_rows_table_;

  // Requirements: id by name, holders grouped by id.
  std::unordered_map<std::string, std::uint32_t> requirement_ids_;
  std::vector<RequirementEntry> requirements_;
  GroupedSpool holders_;

  // Coverage: totals per module, rows per listing.
  std::map<std::string, Module> modules_;
  CutSpool listings_;

  std::uint64_t max_link_ = 0;  // the longest a marker can become
  std::vector<std::string> page_names_;  // after write(), the overview first
  ServicePageIndex service_pages_;  // after write()
};

}  // namespace html
