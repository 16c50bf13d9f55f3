#pragma once
// What the index shows of the history: the trends (a section of charts),
// since when each failed test has failed, the flaky tests, and each listed
// requirement's statuses over the last campaigns with the last campaign
// that verified it.

#include <string>
#include <string_view>

#include "campaign/history_record.h"

namespace html {

// The "Trends" section, with a note when this campaign could not be stored.
std::string trends_of(const HistoryFacts& facts);

// The "Flaky tests" section: tests whose status changed at least three
// times over the last ten campaigns, the most changes first, each with its
// statuses over those campaigns.
std::string flaky_section(const HistoryFacts& facts);

// A failed test's "failing since" cell text: "CAMPAIGN (N campaigns)";
// empty when the history does not know it.
std::string failing_since_text(const HistoryFacts& facts, const ShownTest& test);

// A requirement's record: its statuses over the last ten campaigns as a
// strip, and the last campaign in which it was verified.
std::string requirement_record_cell(const HistoryFacts& facts, std::string_view key);

}  // namespace html
