#pragma once
// The index's answer to the certification question, when the campaign is
// set against a requirement list: one line of verdict (every listed
// requirement verified, or how many are not), the figures with a bar, then
// the failing requirements, each with links straight to its failing tests,
// and the missing ones; the unknown and the verified ones follow, folded.

#include <functional>
#include <string>
#include <string_view>

#include "campaign/requirement_coverage.h"

namespace html {

// Where a requirement's whole row of the traceability is, from the index.
using TraceLink = std::function<std::string(std::string_view name)>;

// A listed requirement's record over the last campaigns (a cell's markup),
// when a history is kept.
using RecordCell = std::function<std::string(const CampaignRequirement& requirement)>;

std::string coverage_section(const CoverageTally& tally, const TraceLink& trace_link, const RecordCell& record = {});

// The campaign's verdict on its list, in one line.
std::string coverage_verdict(const CoverageTally::Figures& figures);

// "Covered by": each report once, with its count of covering tests, the
// first few linked to the requirement's entry in them, then "+N" linked to
// the requirement's whole traceability row.
void append_covered_by(std::string& out, const CampaignRequirement& requirement, const std::string& trace_href);

}  // namespace html
