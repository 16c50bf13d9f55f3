#include "campaign/history_sections.h"

#include <map>
#include <vector>

#include "history/trend_charts.h"
#include "web/labels.h"
#include "web/markup.h"
#include "web/messages.h"
#include "web/numbers.h"
#include "web/valid_text.h"

namespace html {
namespace {

// The campaigns the trends name, by id: the titles of a strip's cells.
std::map<std::int64_t, std::string> names_of(const HistoryFacts& facts) {
  std::map<std::int64_t, std::string> names;
  for (const StoredCampaign& campaign : facts.trends) names.emplace(campaign.id, campaign.figures.name);
  return names;
}

// One cell per campaign, oldest first, each titled with its campaign and
// what it was: the strip reads left to right as the trends do.
void append_strip(std::string& out, const std::vector<StripCell>& strip, bool requirement,
                  const std::map<std::int64_t, std::string>& names) {
  out += "<span class=\"strip\">";
  for (const StripCell& cell : strip) {
    const char* css = "none";
    std::string what;
    if (!cell.present) {
      what = translate("pages", "not in this campaign");
    } else if (cell.status == 0) {
      css = "ok";
      what = requirement ? translate("pages", "verified") : translate("pages", "passed");
    } else if (cell.status == 1) {
      css = "ko";
      what = requirement ? translate("pages", "failing") : translate("pages", "failed");
    } else {
      css = "miss";
      what = translate("pages", "missing");
    }
    const auto name = names.find(cell.campaign);
    //: A cell of a strip of statuses: %1 is the campaign, %2 what the test or requirement was in it.
    const std::string title = name == names.end()
                                  ? what
                                  : fill(translate("pages", "%1: %2"), {cut_text(name->second, 80), what});
    out += "<i class=\"";
    out += css;
    out += "\" title=\"";
    append_escaped(out, title);
    out += "\"></i>";
  }
  out += "</span>";
}


}  // namespace

std::string trends_of(const HistoryFacts& facts) {
  std::vector<TrendCampaign> campaigns;
  campaigns.reserve(facts.trends.size());
  for (const StoredCampaign& stored : facts.trends) campaigns.push_back(stored.figures);
  std::string section = trends_section(campaigns);
  if (!facts.stored && !section.empty()) {
    // Said where the auditor looks: this campaign is drawn, not kept.
    std::string note = "<p class=\"verdict ko\">";
    //: %1 is the history's file.
    append_escaped(note, fill(translate("pages", "This campaign could not be stored in the history %1."),
                              {cut_text(valid_text(facts.file), 200)}));
    note += "</p>";
    const std::size_t heading = section.find("</h2>");
    section.insert(heading == std::string::npos ? 0 : heading + 5, note);
  }
  return section;
}

std::string flaky_section(const HistoryFacts& facts) {
  std::string out = "<section id=\"flaky\"><h2>";
  out += label("flaky-tests");
  out += " (" + shown_count(facts.flaky_total) + ")</h2><p class=\"byline\">";
  //: %1 is how many changes of status make a test flaky, %2 over how many campaigns.
  append_escaped(out, fill(translate("pages", "Tests whose status changed at least %1 times over the last %2 "
                                              "campaigns; those new to the list are marked."),
                           {shown_count(kFlakyFlips), shown_count(kFlakyWindow)}));
  out += "</p>";
  if (facts.flaky.empty()) {
    out += "<p class=\"none\">";
    append_escaped(out, translate("pages", "No flaky test."));
    return out + "</p></section>";
  }
  const std::map<std::int64_t, std::string> names = names_of(facts);
  append_table_head(out, "flaky", {"report-column", "service", "test", "#flips", "last-campaigns"});
  for (const FlakyTest& test : facts.flaky) {
    out += test.is_new ? "<tr class=\"new\"><td>" : "<tr><td>";
    append_shown(out, test.report, kShownNameBytes);
    out += "</td><td>";
    append_shown(out, test.service, kShownNameBytes);
    out += "</td><td class=\"test\">";
    append_shown(out, test.test, kShownNameBytes);
    if (test.is_new) {
      out += " <b class=\"other\">";
      append_escaped(out, translate("pages", "new"));
      out += "</b>";
    }
    out += "</td><td class=\"num\">" + shown_count(test.flips) + "</td><td>";
    append_strip(out, test.strip, false, names);
    out += "</td></tr>";
  }
  out += "</tbody></table></div>";
  if (facts.flaky_total > static_cast<std::int64_t>(facts.flaky.size())) {
    out += "<p class=\"none\">";
    append_escaped(out, translate("pages", "The tests with the most changes only."));
    out += "</p>";
  }
  return out + "</section>";
}

std::string failing_since_text(const HistoryFacts& facts, const ShownTest& test) {
  const auto found = facts.since.find(test);
  if (found == facts.since.end() || found->second.campaigns <= 0) return {};
  if (found->second.campaigns == 1) return translate("pages", "this campaign");
  //: %1 is the campaign in which the test began to fail, %2 how many campaigns since (two or more), this one included.
  return fill(translate("pages", "%1 (%2 campaigns)"),
              {cut_text(found->second.campaign, 80), shown_count(found->second.campaigns)});
}

std::string requirement_record_cell(const HistoryFacts& facts, std::string_view key) {
  if (facts.history == nullptr || !facts.stored) return {};
  std::vector<StripCell> strip;
  std::int64_t verified = 0;
  std::string error;
  if (!facts.history->requirement_record(key, facts.campaign, kFlakyWindow, strip, verified, error)) return {};
  std::string out;
  append_strip(out, strip, true, names_of(facts));
  out += ' ';
  std::string name;
  std::int64_t campaigns = 0;
  if (verified == 0) {
    append_escaped(out, translate("pages", "never verified"));
  } else if (verified == facts.campaign) {
    append_escaped(out, translate("pages", "verified now"));
  } else if (facts.history->campaign_span(verified, verified, name, campaigns, error)) {
    //: %1 is the last campaign in which the requirement was verified.
    append_escaped(out, fill(translate("pages", "last verified in %1"), {cut_text(name, 80)}));
  }
  return out;
}

}  // namespace html
