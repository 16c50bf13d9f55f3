/*
 * Writes the campaign history as CSV with CRLF line ends: a fixed header, then one row per stored
 * campaign with its escaped name and time, its counts and a one-decimal pass rate. Requirement and
 * change figures stay empty when the campaign had no list or no comparison. write_history_csv
 * streams the rows into an OutputFile and commits it only once every campaign has been read.
 */
#include "history/history_csv.h"

#include <cstdio>

#include "web/csv_json.h"
#include "web/output_file.h"

namespace html {
namespace {

std::string number(std::int64_t value, bool known) { return known ? std::to_string(value) : std::string(); }

// One decimal, as the pages give it, in the C locale; empty without tests.
std::string pass_rate(std::int64_t passed, std::int64_t tests) {
  if (tests <= 0 || passed < 0) return {};
  char text[32];
  // For example, 67 passed of 80 tests gives "83.8".
  std::snprintf(text, sizeof text, "%.1f", 100.0 * static_cast<double>(passed) / static_cast<double>(tests));
  return text;
}

}  // namespace

std::string history_csv_header() {
  return "campaign,time,reports,unreadable,tests,passed,failed,pass_rate,listed,verified,failing,missing,unknown,"
         "newly_failing,fixed,added,removed\r\n";
}

std::string history_csv_row(const StoredCampaign& campaign) {
  const CampaignFigures& f = campaign.figures;
  std::string row = csv_field(f.name) + ',' + csv_field(f.time);
  for (std::int64_t value : {f.reports, f.unreadable, f.tests, f.passed, f.failed}) row += ',' + std::to_string(value);
  row += ',' + pass_rate(f.passed, f.tests);
  for (std::int64_t value : {f.listed, f.verified, f.failing, f.missing, f.unknown}) {
    // Without a list, all five cells are empty rather than zero.
    row += ',' + number(value, f.with_list);
  }
  for (std::int64_t value : {f.newly_failing, f.fixed, f.added, f.removed}) row += ',' + number(value, f.compared);
  return row + "\r\n";
}

bool write_history_csv(CampaignHistory& history, const std::filesystem::path& file, std::string& error) {
  OutputFile csv(file);
  // Returns false here without setting `error`.
  if (!csv.open()) return false;
  csv.write(history_csv_header());
  if (!history.for_each_campaign([&](const StoredCampaign& campaign) { csv.write(history_csv_row(campaign)); },
                                 error)) {
    return false;  // the older file stays: this one is discarded
  }
  // The file is put in place only here, after the last row.
  return csv.commit();
}

}  // namespace html
