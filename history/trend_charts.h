#pragma once
// The index's trends over the campaign history: the pass rate, the listed
// requirements and what changed from one campaign to the next, each drawn
// as an inline SVG. The charts take their colours and sizes from the style
// sheet's classes (the pages' content policy allows no style attribute),
// and every mark is titled with its campaign, so that hovering answers.

#include <cstdint>
#include <string>
#include <vector>

#include "history/campaign_history.h"

namespace html {

// One campaign of the history, as the trends show it (oldest first): its
// name (any text, hostile maybe), time and figures as the history keeps
// them.
using TrendCampaign = CampaignFigures;

// So many campaigns are drawn at most, the latest ones: a history of any
// length gives charts a browser draws at once and a page of bounded size.
inline constexpr std::size_t kMostTrendCampaigns = 1000;

// The index's "Trends" section: <section id="trends"><h2>Trends</h2> then up
// to three charts, each a <figure> with a <figcaption> and an inline <svg>:
// (1) the pass rate per campaign (a line with points, 0-100 %);
// (2) the listed requirements verified / failing / missing, stacked per
// campaign as shares of its list (only campaigns with_list count; the chart
// is left out when none has a list); (3) newly failing and fixed per
// campaign (bars below and above a zero line; left out when none is
// compared). Empty string when `campaigns` is empty.
std::string trends_section(const std::vector<TrendCampaign>& campaigns);

}  // namespace html
