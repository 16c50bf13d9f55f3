/*
 * Stores one campaign in a CampaignHistory and then reads back what the index shows of earlier
 * campaigns. record_campaign opens an append transaction, and store streams each report's head and
 * tests, then every requirement row, into it and commits. Only after the transaction is released
 * are the trends, the failing spans and the flaky tests read. While streaming, store keeps the
 * from value the history returns for each failed test the index shows; the reads then turn it into
 * that test's failing span.
 */
#include "campaign/history_record.h"

#include <limits>
#include <utility>

#include "campaign/campaign_view.h"
#include "summaries/summary_reader.h"
#include "summaries/summary_tests.h"

namespace html {
namespace {

// What the history keeps of a requirement: whether a list is set makes it
// unknown or not, and that is for the campaign that reads it to say.
RecordedStatus recorded(const CampaignRequirement& requirement) {
  // A requirement that no report names is missing. Any failure among its uses makes it failing;
  // otherwise it passed.
  if (!requirement.named()) return RecordedStatus::Missing;
  return requirement.failed || requirement.failing > 0 ? RecordedStatus::Failing : RecordedStatus::Passed;
}

// Streams the campaign into the transaction; the "since" of the shown
// failed tests, by their campaign id.
bool store(CampaignHistory::Append& append, const CampaignView& view, const std::set<ShownTest>& shown_failed,
           std::map<ShownTest, std::int64_t>& since, std::string& error) {
  for (const TracedReport& report : view.reports()) {
    SummaryHead head;
    // Only the head is wanted here, so the requirement callback ignores each requirement.
    if (!read_summary(report.summary_file, head, [](const SummaryRequirement&) {}, error)) {
      error = report.summary_file + ": " + error;
      return false;
    }
    if (!append.report(report.label, head.status, head.tests, head.passed, head.failed)) return false;
    bool stored = true;
    const bool read = for_each_report_test(
        report.summary_file, report.recorded,
        [&](const SummaryTest& test) {
          std::int64_t from = 0;
          // Once one append fails, stored stays false and later tests are skipped, but the read
          // still runs to the end of the summary.
          stored = stored && append.test(test.service, test.test, test.passed, from);
          // A test with service_number 0 is never looked up, matching IndexWriter::shown_failed,
          // which leaves such tests out of its set.
          if (!stored || test.passed || test.service_number == 0) return;
          const ShownTest key{report.label, test.service_number, test.test_number};
          if (shown_failed.contains(key)) since[key] = from;
        },
        error, &head);
    if (!stored) return false;
    if (!read) {
      error = report.summary_file + ": " + error;
      return false;
    }
  }
  for (const CampaignRequirement* requirement : view.tally().rows()) {
    if (!append.requirement(requirement->key, requirement->id, recorded(*requirement))) return false;
  }
  return append.commit();
}

}  // namespace

bool record_campaign(CampaignHistory& history, const CampaignFigures& figures, const CampaignView& view,
                     const std::set<ShownTest>& shown_failed, std::int64_t trend_campaigns, HistoryFacts& facts,
                     std::string& error) {
  facts = HistoryFacts{};
  facts.history = &history;
  facts.file = history.file();
  std::map<ShownTest, std::int64_t> since;
  std::unique_ptr<CampaignHistory::Append> append = history.begin_append(figures, error);
  bool stored = append && store(*append, view, shown_failed, since, error);
  // When store failed without setting error, the transaction's own error text fills it.
  if (!stored && append && error.empty()) error = append->error();
  if (stored) {
    // The id is taken from the transaction before it is reset.
    facts.campaign = append->campaign();
    append.reset();
  } else {
    append.reset();  // rolls back before the reads below
  }
  facts.stored = stored;

  // What comes after is read; a failure there leaves the section short.
  std::string problem;
  if (!stored) {
    // When the campaign was not stored, the trends are the trend_campaigns-1 latest stored
    // campaigns with this one appended last under id 0, so the chart still ends with it.
    history.last_campaigns(std::numeric_limits<std::int64_t>::max(), trend_campaigns - 1, facts.trends, problem);
    facts.trends.push_back({0, figures});
    return false;
  }
  history.last_campaigns(facts.campaign, trend_campaigns, facts.trends, problem);
  for (const auto& [test, from] : since) {
    FailingSince& shown = facts.since[test];
    history.campaign_span(from, facts.campaign, shown.campaign, shown.campaigns, problem);
  }
  // New flaky tests are listed only when the flaky read succeeded. Any failed read here leaves its
  // part of facts empty, with its text in problem, which is not returned.
  if (history.flaky_tests(facts.campaign, kFlakyShown, facts.flaky, facts.flaky_total, facts.flaky_new, problem)) {
    for (const FlakyTest& test : facts.flaky) {
      if (test.is_new) facts.first_new_flaky.push_back(test.report + ": " + test.service + " / " + test.test);
    }
  }
  return true;
}

}  // namespace html
