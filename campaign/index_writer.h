#pragma once
// The campaign index (index.html) made from the reports' summaries alone:
// a row per report linked to its page, the totals, and the traceability of
// every requirement over the campaign, each report that names it with its
// numbers of covering and failing tests, linked to the requirement's entry
// in that report's pages. It holds one summary at a time plus a line per
// requirement; the traceability rows wait in a temporary file, and go to
// pages of their own (index.pages/) when they would make the index too
// large for a browser; so do the rows of the reports table.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "campaign/summary_reader.h"
#include "web/spool.h"

namespace html {

class CampaignView;

class IndexWriter {
 public:
  explicit IndexWriter(std::string directory);
  bool open();
  // The summary FILE, whose pages lie in the directory `to_pages` leads to
  // from the index ("" for the same directory, or ending with '/').
  // False after a message when it cannot be read; the index then names it.
  // `label` names the report in place of the summary's own, when given.
  bool add_summary(const std::string& file, const std::string& to_pages, const std::string& label = {});
  // Told of every summary and requirement as they are read: the
  // campaign's requirement coverage and its changes.
  void set_view(CampaignView* view) { view_ = view; }
  // Sections that go above the reports table, and their links for the
  // navigation; known only once every summary has been read.
  void set_preamble(std::string nav_links, std::string sections) {
    preamble_nav_ = std::move(nav_links);
    preamble_ = std::move(sections);
  }
  // Writes the index and its traceability pages. False after a message.
  bool write();
  bool any_failed() const { return failed_reports_ > 0; }

 private:
  struct Entry {
    std::string name;
    bool ko = false;
  };
  void add_row(const SummaryHead& head, const std::string& to_pages);
  // Adds the summary's counts to the campaign's; false, and nothing added,
  // when a sum would not fit.
  bool add_totals(const SummaryHead& head);
  void append_row();

  // Writes the rows of the reports table into pages of their own
  // (index.pages/reports-N.html); returns their file names.
  std::vector<std::string> write_report_pages(const std::string& status, bool& ok);

  std::string directory_;
  // The reports table's rows wait in a spool too: a campaign may have many
  // thousands of reports. A row may start a page at the cuts.
  Spool rows_;
  std::string row_;
  std::vector<std::uint64_t> row_cuts_;
  std::int64_t reports_ = 0, tests_ = 0, passed_ = 0, failed_ = 0, failed_reports_ = 0;
  std::int64_t tests_found_ = 0;
  std::unordered_map<std::string, std::uint32_t> ids_;
  std::vector<Entry> entries_;
  GroupedSpool trace_;
  CampaignView* view_ = nullptr;
  std::string preamble_nav_, preamble_;
};

}  // namespace html
