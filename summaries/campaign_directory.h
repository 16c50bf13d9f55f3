#pragma once
// A campaign directory: where a run or a --merge wrote an index. Its
// summaries are those its manifest (campaign.json) names, or, in a
// directory without one, every *.summary.json in it. The manifest makes any
// campaign directory the companion wrote a campaign to merge or to compare
// with, a merged one too, and keeps summaries an earlier run left there
// out of it. Manifests may come from anyone: what they name must lie inside
// their directory and be a summary's name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace html {

inline constexpr std::string_view kManifest = "campaign.json";

// The files the campaign's index writes beside itself, the manifest
// included; the reports' pages and summaries come on top.
inline constexpr std::string_view kCampaignFiles[] = {"index.html",        "testreq_report.css", "requirements.csv",
                                                     "requirements.json", "changes.csv",        "trace.csv",
                                                     "trace.json",        "history.csv",        kManifest};
inline constexpr std::string_view kCampaignPages = "index.pages";

// A summary of a campaign, and the name its report goes by there when that
// is not the summary's own label: two parts of a campaign merged may hold
// reports of one name, told apart by their part ("part2/campaign").
struct CampaignSummary {
  std::string file;
  std::string label;  // empty: the summary's own
};

// The summaries of `directory`, each file as `directory`/PATH, by name.
// Nothing, with `error` naming the directory, when it cannot be read, its
// manifest is not one or names something else than a summary inside it, or
// it holds no summary at all.
std::optional<std::vector<CampaignSummary>> campaign_summaries(const std::string& directory, std::string& error);

// A path inside a campaign directory that names a summary: plain names,
// none of them "." or "..", the last ending in .summary.json.
bool is_summary_path(std::string_view path);

// Writes `directory`/campaign.json naming `summaries`, files relative to
// the directory (checked with is_summary_path). False after a message.
bool write_manifest(const std::string& directory, const std::vector<CampaignSummary>& summaries);

}  // namespace html
