#pragma once
// The campaign index (index.html) made from the reports' summaries alone.
// It answers first: a line of verdict and the figures, then, with a
// requirement list, the requirements not verified with links straight to
// their failing tests, and the campaign's first failed tests; what changed
// since an earlier campaign; a row per report linked to its page, with the
// totals; and the traceability of every requirement over the campaign, each
// report that names it with its numbers of covering and failing tests,
// linked to the requirement's entry in that report's pages. It holds one
// summary at a time plus a line per requirement; the traceability rows wait
// in a temporary file, and go to pages of their own (index.pages/) when they
// would make the index too large for a browser; so do the rows of the
// reports table.

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "campaign/history_record.h"
#include "summaries/summary_reader.h"
#include "summaries/test_records.h"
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
  // `recorded`: the tests its pass kept, when this run rendered the report.
  bool add_summary(const std::string& file, const std::string& to_pages, const std::string& label = {},
                   const RecordedRange& recorded = {});
  // Told of every summary and requirement as they are read: the
  // campaign's requirement coverage, its changes and its traceability.
  void set_view(CampaignView* view) { view_ = view; }
  // Writes the index and its pages, with the view's sections (the view has
  // finished). False after a message.
  bool write();
  bool any_failed() const { return failed_reports_ > 0; }

  // What the history keeps of the campaign: its counts, and the failed
  // tests the index shows (to say since when they fail).
  void add_figures(CampaignFigures& figures) const;
  std::set<ShownTest> shown_failed() const;
  // The history's facts: the trends, failing since, the flaky tests and
  // the requirements' records. Must outlive write().
  void set_history(const HistoryFacts* facts) { history_ = facts; }

 private:
  struct Entry {
    std::string name;
    bool ko = false;
  };
  // A failed test the index shows, linked.
  struct FailedTest {
    std::string report, service, test, href, elements;
    std::uint32_t service_number = 0, test_number = 0;  // 0 from a summary of version 1
  };
  // A page below the index, and what it holds ("first – last").
  struct SeriesPage {
    std::string file;  // "index.pages/traceability-2.html"
    std::string range;
  };

  void add_row(const SummaryHead& head, const std::string& to_pages);
  void append_row();
  // Adds the summary's counts to the campaign's; false, and nothing added,
  // when a sum would not fit.
  bool add_totals(const SummaryHead& head);
  void add_failed_tests(const std::string& file, const std::string& report, const std::string& to_pages);

  // The traceability on pages of their own: which page holds each
  // requirement's row (by id), and the pages, when `write` is false only
  // planned.
  std::vector<SeriesPage> trace_pages(const std::vector<std::uint32_t>& order, bool write,
                                      std::vector<std::uint32_t>& page_of, bool& ok);
  // Writes the rows of the reports table into pages of their own
  // (index.pages/reports-N.html).
  std::vector<SeriesPage> write_report_pages(bool& ok);
  std::string verdict() const;
  std::string failed_section() const;

  std::string directory_;
  std::string status_;
  // The reports table's rows wait in a spool too: a campaign may have many
  // thousands of reports. A row may start a page at the cuts.
  Spool rows_;
  std::string row_;
  std::vector<std::uint64_t> row_cuts_;
  // The reports before and after each cut, and the first and the last, to
  // name the pages of the reports table.
  std::vector<std::pair<std::string, std::string>> row_cut_labels_;
  std::string first_label_, row_label_, last_label_;
  std::uint32_t page_count_ = 0;  // of the traceability, as planned
  std::int64_t reports_ = 0, tests_ = 0, passed_ = 0, failed_ = 0, failed_reports_ = 0;
  std::int64_t tests_found_ = 0, failed_found_ = 0, unreadable_ = 0;
  std::vector<FailedTest> failed_tests_;  // the first ones, over the reports
  std::unordered_map<std::string, std::uint32_t> ids_;
  std::vector<Entry> entries_;
  GroupedSpool trace_;
  CampaignView* view_ = nullptr;
  const HistoryFacts* history_ = nullptr;
};

}  // namespace html
