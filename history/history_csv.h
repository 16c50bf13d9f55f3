#pragma once
// history.csv beside the index: one row per campaign of the history, oldest
// first, with its figures, for a spreadsheet or a CI dashboard. Numbers are
// plain; a figure the campaign did not have (no list, nothing compared
// with) is an empty cell.

#include <filesystem>
#include <string>
#include <string_view>

#include "history/campaign_history.h"

namespace html {

inline constexpr std::string_view kHistoryCsv = "history.csv";

// The file in place, streamed from the history. False after a message
// (`error` set when the history could not be read; the file is then kept
// as it was).
bool write_history_csv(CampaignHistory& history, const std::filesystem::path& file, std::string& error);

// The header and one campaign's row, with their line ends.
std::string history_csv_header();
std::string history_csv_row(const StoredCampaign& campaign);

}  // namespace html
