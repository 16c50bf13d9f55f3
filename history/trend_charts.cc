#include "history/trend_charts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <span>
#include <string_view>
#include <system_error>

#include "web/labels.h"
#include "web/markup.h"
#include "web/messages.h"
#include "web/numbers.h"
#include "web/valid_text.h"

namespace html {
namespace {

// The drawing's own units. The style sheet scales each chart to its column,
// so these set only the proportions, and the size of the text against the
// marks.
constexpr double kWidth = 600, kHeight = 220;
constexpr double kPlotTop = 14, kPlotBottom = 182, kPlotRight = 590;
constexpr double kNamesBaseline = 204;
// The widest a character of an axis label gets, at the larger text of
// narrow screens (15 units): the left margin grows with the labels, so that
// a count of any size is never cut by the chart's edge.
constexpr double kCharWidth = 9.6;
constexpr double kLeastMargin = 40, kMostMargin = 300;
// A mark that stands for something never shrinks to nothing, whatever the
// largest value beside it (one newly failing test among millions fixed).
constexpr double kLeastMark = 1;

// A campaign's name in the titles; under the axis, where the first and the
// last must both fit in half the width.
constexpr std::size_t kTitleNameBytes = 80;
constexpr std::size_t kAxisNameBytes = 24;
constexpr std::size_t kTimeBytes = 40;

// A coordinate as SVG reads it, whatever the locale: "12.5", "0", two
// decimals at most.
void append_number(std::string& out, double value) {
  if (!std::isfinite(value)) value = 0;
  char text[48];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  if (error != std::errc()) {
    out += '0';
    return;
  }
  std::string_view shown(text, static_cast<std::size_t>(end - text));
  if (shown.find('.') != std::string_view::npos) {
    while (shown.ends_with('0')) shown.remove_suffix(1);
    if (shown.ends_with('.')) shown.remove_suffix(1);
  }
  out += shown == "-0" ? std::string_view("0") : shown;
}

void append_attribute(std::string& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  append_number(out, value);
  out += '"';
}

// Valid UTF-8 cut to `most` bytes. Only the start of the text is looked at,
// so that a name of any length costs the same: a character cut there lies
// beyond the cut.
std::string shown_name(std::string_view text, std::size_t most) {
  return cut_text(valid_text(text.substr(0, most + 8)), most);
}

std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

double clamped_count(std::int64_t count) { return count > 0 ? static_cast<double>(count) : 0.0; }

std::int64_t saturated_sum(std::int64_t sum, std::int64_t count) {
  if (count <= 0) return sum;
  std::int64_t result;
  return __builtin_add_overflow(sum, count, &result) ? std::numeric_limits<std::int64_t>::max() : result;
}

// A drawn campaign with its texts, cut and made valid once for all charts.
struct Shown {
  const TrendCampaign& campaign;
  std::string name;       // for titles
  std::string axis_name;  // under the axis
  std::string time_line;  // "\nTIME", or empty
};

// A label on the value axis, at `share` of the plot's height.
struct ValueLabel {
  double share;
  std::string text;
  const char* css = "";
};

// The plot's place in the drawing: one slot per campaign, the marks in
// their middles. The charts share one, with room for the widest label of
// any, so that a campaign stands at the same place in each.
class Frame {
 public:
  Frame(std::size_t slots, std::initializer_list<const std::vector<ValueLabel>*> labels)
      : slots_(std::max<std::size_t>(slots, 1)) {
    std::size_t widest = 0;
    for (const std::vector<ValueLabel>* chart : labels) {
      for (const ValueLabel& label : *chart) widest = std::max(widest, characters(label.text));
    }
    left_ = std::clamp(14 + kCharWidth * static_cast<double>(widest), kLeastMargin, kMostMargin);
  }
  double left() const { return left_; }
  double slot() const { return (kPlotRight - left_) / static_cast<double>(slots_); }
  double slot_start(std::size_t at) const { return left_ + static_cast<double>(at) * slot(); }
  double centre(std::size_t at) const { return slot_start(at) + slot() / 2; }
  // Slots too narrow for a point to be told from the line: the line alone.
  bool dense() const { return slot() < 4; }
  // Bars with gaps between them while there is room, no wider than a
  // thumb when there are few; side by side, as an area, when there are many.
  double bar_width() const { return slot() < 3 ? slot() : std::min(slot() * 0.7, 40.0); }
  // Where `share` (0 to 1) of the plot's height is, from its foot.
  static double y(double share) {
    if (!std::isfinite(share)) share = 0;
    return kPlotBottom - std::clamp(share, 0.0, 1.0) * (kPlotBottom - kPlotTop);
  }

 private:
  std::size_t slots_;
  double left_ = kLeastMargin;
};

// <figure id="ID"><figcaption>CAPTION<span class="legend">LEGEND</span></figcaption>
// <svg ...><title>SUMMARY</title>
void open_chart(std::string& out, std::string_view id, std::string_view caption, std::string_view legend,
                const std::string& summary) {
  out += "<figure id=\"";
  out += id;
  out += "\"><figcaption>";
  append_escaped(out, caption);
  out += "<span class=\"legend\">";
  out += legend;
  out += "</span></figcaption><svg class=\"trend\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
  append_number(out, kWidth);
  out += ' ';
  append_number(out, kHeight);
  // The summary is what a screen reader says of the chart, and what hovering
  // its empty parts shows.
  out += "\" role=\"img\" aria-label=\"";
  append_escaped(out, summary);
  out += "\"><title>";
  append_escaped(out, summary);
  out += "</title>";
}

void close_chart(std::string& out) { out += "</svg></figure>"; }

// One entry of a caption's legend: a swatch of the marks' class, then what
// they stand for.
std::string legend_entry(const char* css, std::string_view text) {
  std::string out = " <span class=\"key\"><i class=\"";
  out += css;
  out += "\"></i>";
  append_escaped(out, text);
  out += "</span>";
  return out;
}

void append_text(std::string& out, const char* css, double x, double y, const char* anchor, std::string_view text) {
  out += "<text class=\"axis";
  if (*css != '\0') {
    out += ' ';
    out += css;
  }
  out += '"';
  append_attribute(out, "x", x);
  append_attribute(out, "y", y);
  out += " text-anchor=\"";
  out += anchor;
  out += "\">";
  append_escaped(out, text);
  out += "</text>";
}

// The value axis as lines across the plot with their labels, then the first
// and the last campaign's names under it.
void append_axes(std::string& out, const Frame& frame, const std::vector<ValueLabel>& labels,
                 std::span<const Shown> shown, double zero_share) {
  for (const ValueLabel& label : labels) {
    const double y = Frame::y(label.share);
    out += label.share == zero_share ? "<line class=\"zero\"" : "<line class=\"grid\"";
    append_attribute(out, "x1", frame.left());
    append_attribute(out, "y1", y);
    append_attribute(out, "x2", kPlotRight);
    append_attribute(out, "y2", y);
    out += "/>";
    append_text(out, label.css, frame.left() - 6, y + 4, "end", label.text);
  }
  if (shown.size() == 1) {
    append_text(out, "", frame.centre(0), kNamesBaseline, "middle", shown.front().axis_name);
    return;
  }
  append_text(out, "", frame.left(), kNamesBaseline, "start", shown.front().axis_name);
  append_text(out, "", kPlotRight, kNamesBaseline, "end", shown.back().axis_name);
}

// A campaign's marks are a group titled with the campaign, over a
// transparent column the height of the plot: hovering anywhere in the
// column answers, even where the mark is a pixel wide.
void open_mark(std::string& out, const Frame& frame, std::size_t at, std::string_view title) {
  out += "<g><title>";
  append_escaped(out, title);
  out += "</title><rect class=\"hit\" fill=\"none\" pointer-events=\"all\"";
  append_attribute(out, "x", frame.slot_start(at));
  append_attribute(out, "y", kPlotTop);
  append_attribute(out, "width", frame.slot());
  append_attribute(out, "height", kPlotBottom - kPlotTop);
  out += "/>";
}

void append_rect(std::string& out, const char* css, double x, double y, double width, double height) {
  // What would print as 0 with two decimals is not drawn at all.
  if (!(width >= 0.005) || !(height >= 0.005)) return;
  out += "<rect class=\"";
  out += css;
  out += '"';
  append_attribute(out, "x", x);
  append_attribute(out, "y", y);
  append_attribute(out, "width", width);
  append_attribute(out, "height", height);
  out += "/>";
}

// The levels of the pass-rate bars, for the points' colours.
constexpr int kGoodRate = 80, kFairRate = 50;

const char* rate_class(double share) {
  const double percent = share * 100;
  return percent >= kGoodRate ? "ok" : percent >= kFairRate ? "warn" : "ko";
}

std::vector<ValueLabel> percent_labels() {
  return {{0, shown_percent("0")}, {0.5, shown_percent("50")}, {1, shown_percent("100")}};
}

struct PassRate {
  bool known = false;
  double share = 0;
  std::string text;
};

PassRate pass_rate(const TrendCampaign& campaign) {
  if (campaign.tests <= 0) return {false, 0, translate("labels", "n/a")};
  // Counts that do not add up (more passed than run) still give a rate
  // between 0 and 100 %, as the pass-rate bars do.
  const double whole = static_cast<double>(campaign.tests);
  const double part = std::clamp(static_cast<double>(campaign.passed), 0.0, whole);
  return {true, part / whole, shown_percent(percent_text(part, whole))};
}

std::string pass_rate_chart(std::span<const Shown> shown, const Frame& frame, const std::vector<ValueLabel>& labels) {
  std::vector<PassRate> rates;
  rates.reserve(shown.size());
  for (const Shown& campaign : shown) rates.push_back(pass_rate(campaign.campaign));

  std::string summary;
  if (shown.size() == 1) {
    //: The description of the pass-rate chart of one campaign: %1 is its name, %2 its pass rate ("67.8%").
    summary = fill(translate("pages", "Pass rate of the campaign %1: %2."), {shown.front().name, rates.front().text});
  } else {
    //: The description of the pass-rate chart: %1 is how many campaigns (two or more), %2 and %4 the pass
    //: rates of the first and the last ("67.8%"), %3 and %5 their names.
    summary = fill(translate("pages", "Pass rate over %1 campaigns: %2 in the first, %3; %4 in the last, %5."),
                   {shown_count(static_cast<std::int64_t>(shown.size())), rates.front().text, shown.front().name,
                    rates.back().text, shown.back().name});
  }
  // The points' colours, where there are points.
  std::string legend;
  if (!frame.dense()) {
    //: The legend of the pass-rate chart's colours: %1 is a pass rate ("80%").
    const std::string& at_least = translate("pages", "%1 or more");
    legend = legend_entry("ok", fill(at_least, {shown_percent(std::to_string(kGoodRate))})) +
             legend_entry("warn", fill(at_least, {shown_percent(std::to_string(kFairRate))})) +
             //: The legend of the pass-rate chart's colours: %1 is a pass rate ("50%").
             legend_entry("ko", fill(translate("pages", "under %1"), {shown_percent(std::to_string(kFairRate))}));
  }
  if (std::any_of(rates.begin(), rates.end(), [](const PassRate& rate) { return !rate.known; })) {
    //: The legend of the pass-rate chart's mark for a campaign that ran no test.
    legend += legend_entry("none", translate("pages", "no test"));
  }
  std::string out;
  open_chart(out, "trend-pass-rate", translate("pages", "Pass rate per campaign"), legend, summary);
  append_axes(out, frame, labels, shown, -1);

  // The line joins the campaigns that ran tests; one that ran none breaks it.
  std::string path;
  bool joined = false, drawn = false;
  for (std::size_t at = 0; at < shown.size(); ++at) {
    if (!rates[at].known) {
      joined = false;
      continue;
    }
    if (joined) {
      path += " L ";
      drawn = true;
    } else {
      path += path.empty() ? "M " : " M ";
    }
    append_number(path, frame.centre(at));
    path += ' ';
    append_number(path, Frame::y(rates[at].share));
    joined = true;
  }
  if (drawn) out += "<path class=\"line\" fill=\"none\" d=\"" + path + "\"/>";

  const double radius = std::clamp(frame.slot() * 0.3, 1.0, 4.0);
  for (std::size_t at = 0; at < shown.size(); ++at) {
    const TrendCampaign& campaign = shown[at].campaign;
    const PassRate& rate = rates[at];
    std::string title;
    if (rate.known) {
      //: A point of the pass-rate chart: %1 is the campaign's name, %2 its pass rate ("67.8%"), %3 and %4
      //: the counts of passed tests and of tests.
      title = fill(translate("pages", "%1: pass rate %2 (%3 of %4 tests passed)"),
                   {shown[at].name, rate.text, shown_count(campaign.passed), shown_count(campaign.tests)});
    } else {
      //: A point of the pass-rate chart for a campaign that ran no test: %1 is its name.
      title = fill(translate("pages", "%1: no test"), {shown[at].name});
    }
    open_mark(out, frame, at, title + shown[at].time_line);
    // A campaign without tests keeps its mark, on the foot of the plot, in
    // dense charts too: the break in the line alone is easily missed.
    if (rate.known && frame.dense()) {
      out += "</g>";
      continue;
    }
    out += "<circle class=\"";
    out += rate.known ? rate_class(rate.share) : "none";
    out += '"';
    append_attribute(out, "cx", frame.centre(at));
    append_attribute(out, "cy", Frame::y(rate.share));
    // The mark of a campaign without tests stays visible among a thousand.
    append_attribute(out, "r", rate.known ? radius : std::max(radius, 2.5));
    out += "/></g>";
  }
  close_chart(out);
  return out;
}

std::string requirement_title(const Shown& shown) {
  const TrendCampaign& campaign = shown.campaign;
  //: A bar of the requirements chart: %1 is the campaign's name, %2, %3 and %4 how many of its listed
  //: requirements are verified, failing and missing, %5 how many the list holds.
  return fill(translate("pages", "%1: %2 verified, %3 failing, %4 missing (%5 listed)"),
              {shown.name, shown_count(campaign.verified), shown_count(campaign.failing),
               shown_count(campaign.missing), shown_count(campaign.listed)});
}

std::string requirements_chart(std::span<const Shown> shown, const Frame& frame,
                               const std::vector<ValueLabel>& labels) {
  std::size_t with_list = 0;
  const Shown* last = nullptr;
  for (const Shown& campaign : shown) {
    if (!campaign.campaign.with_list) continue;
    ++with_list;
    last = &campaign;
  }
  if (last == nullptr) return {};

  const TrendCampaign& latest = last->campaign;
  //: The description of the requirements chart: %1 of %2 campaigns were set against a list; %3 is the
  //: last of them, %4, %5 and %6 how many of its listed requirements are verified, failing and missing.
  const std::string summary =
      fill(translate("pages",
                     "Listed requirements per campaign with a list (%1 of %2); the last, %3: %4 verified, %5 "
                     "failing, %6 missing."),
           {shown_count(static_cast<std::int64_t>(with_list)), shown_count(static_cast<std::int64_t>(shown.size())),
            last->name, shown_count(latest.verified), shown_count(latest.failing), shown_count(latest.missing)});
  const std::string legend = legend_entry("ok", label("requirements-passed")) +
                             legend_entry("ko", label("requirements-failing")) +
                             legend_entry("miss", label("requirements-missing"));
  std::string out;
  //: The caption of the requirements chart; its legend follows.
  open_chart(out, "trend-requirements", translate("pages", "Listed requirements per campaign, as a share of the list"),
             legend, summary);
  append_axes(out, frame, labels, shown, -1);

  const double width = frame.bar_width(), height = kPlotBottom - kPlotTop;
  for (std::size_t at = 0; at < shown.size(); ++at) {
    const TrendCampaign& campaign = shown[at].campaign;
    if (!campaign.with_list) continue;
    open_mark(out, frame, at, requirement_title(shown[at]) + shown[at].time_line);
    // Shares of the list, or of what the counts add up to when that is
    // more: the stack never rises above the plot.
    const double parts[] = {clamped_count(campaign.verified), clamped_count(campaign.failing),
                            clamped_count(campaign.missing)};
    const double whole = std::max(clamped_count(campaign.listed), parts[0] + parts[1] + parts[2]);
    double extents[3] = {};
    if (whole > 0) {
      for (std::size_t part = 0; part < 3; ++part) {
        if (parts[part] > 0) extents[part] = std::max(parts[part] / whole * height, kLeastMark);
      }
      // What the least marks added comes off the tallest part, which is a
      // third of the plot at least when it matters.
      const double excess = extents[0] + extents[1] + extents[2] - height;
      if (excess > 0) {
        double& tallest = *std::max_element(std::begin(extents), std::end(extents));
        tallest = std::max(tallest - excess, 0.0);
      }
    }
    const char* const classes[] = {"ok", "ko", "miss"};
    double foot = kPlotBottom;
    for (std::size_t part = 0; part < 3; ++part) {
      const double top = std::max(foot - extents[part], kPlotTop);
      append_rect(out, classes[part], frame.centre(at) - width / 2, top, width, foot - top);
      foot = top;
    }
    out += "</g>";
  }
  close_chart(out);
  return out;
}

// The changes of the campaigns compared, added up.
struct ChangeTally {
  std::size_t compared = 0;
  std::int64_t largest = 0, newly_failing = 0, fixed = 0;
  // Fixed above the zero line, newly failing below it, on one scale: the
  // largest count of either, or 1 when every count is zero.
  std::int64_t scale() const { return std::max<std::int64_t>(largest, 1); }
};

ChangeTally tally_changes(std::span<const Shown> shown) {
  ChangeTally tally;
  for (const Shown& campaign : shown) {
    const TrendCampaign& c = campaign.campaign;
    if (!c.compared) continue;
    ++tally.compared;
    tally.largest = std::max({tally.largest, c.newly_failing, c.fixed});
    tally.newly_failing = saturated_sum(tally.newly_failing, c.newly_failing);
    tally.fixed = saturated_sum(tally.fixed, c.fixed);
  }
  return tally;
}

std::vector<ValueLabel> change_labels(const ChangeTally& tally) {
  return {{0, shown_count(tally.scale()), "ko"}, {0.5, shown_count(0)}, {1, shown_count(tally.scale()), "ok"}};
}

std::string changes_chart(std::span<const Shown> shown, const ChangeTally& tally, const Frame& frame,
                          const std::vector<ValueLabel>& labels) {
  if (tally.compared == 0) return {};

  //: The description of the changes chart: %1 of %2 campaigns were compared with the one before; %3 and
  //: %4 are their newly failing and fixed tests added up.
  const std::string summary = fill(
      translate("pages",
                "Changes since the campaign before, for the campaigns compared (%1 of %2): %3 newly failing and %4 "
                "fixed in all."),
      {shown_count(static_cast<std::int64_t>(tally.compared)), shown_count(static_cast<std::int64_t>(shown.size())),
       shown_count(tally.newly_failing), shown_count(tally.fixed)});
  const std::string legend = legend_entry("ok", label("fixed")) + legend_entry("ko", label("newly-failing"));
  std::string out;
  //: The caption of the changes chart; its legend follows.
  open_chart(out, "trend-changes", translate("pages", "Changes since the campaign before"), legend, summary);
  append_axes(out, frame, labels, shown, 0.5);

  const double zero = Frame::y(0.5), reach = zero - kPlotTop, width = frame.bar_width();
  auto extent = [&](std::int64_t count) {
    if (count <= 0) return 0.0;
    return std::clamp(clamped_count(count) / static_cast<double>(tally.scale()) * reach, kLeastMark, reach);
  };
  for (std::size_t at = 0; at < shown.size(); ++at) {
    const TrendCampaign& campaign = shown[at].campaign;
    if (!campaign.compared) continue;
    //: A pair of bars of the changes chart: %1 is the campaign's name, %2 and %3 how many of its tests
    //: newly fail and are fixed since the campaign before.
    open_mark(out, frame, at,
              fill(translate("pages", "%1: %2 newly failing, %3 fixed"),
                   {shown[at].name, shown_count(campaign.newly_failing), shown_count(campaign.fixed)}) +
                  shown[at].time_line);
    const double up = extent(campaign.fixed), down = extent(campaign.newly_failing);
    append_rect(out, "ok", frame.centre(at) - width / 2, zero - up, width, up);
    append_rect(out, "ko", frame.centre(at) - width / 2, zero, width, down);
    out += "</g>";
  }
  close_chart(out);
  return out;
}

}  // namespace

std::string trends_section(const std::vector<TrendCampaign>& campaigns) {
  if (campaigns.empty()) return {};
  const std::size_t left_out = campaigns.size() > kMostTrendCampaigns ? campaigns.size() - kMostTrendCampaigns : 0;
  std::vector<Shown> shown;
  shown.reserve(campaigns.size() - left_out);
  for (std::size_t at = left_out; at < campaigns.size(); ++at) {
    const TrendCampaign& campaign = campaigns[at];
    std::string time_line;
    if (!campaign.time.empty() && campaign.time != campaign.name) {
      time_line = "\n" + shown_name(campaign.time, kTimeBytes);
    }
    shown.push_back({campaign, shown_name(campaign.name, kTitleNameBytes), shown_name(campaign.name, kAxisNameBytes),
                     std::move(time_line)});
  }

  std::string out = "<section id=\"trends\"><h2>";
  append_escaped(out, translate("pages", "Trends"));
  out += "</h2>";
  if (left_out > 0) {
    out += "<p class=\"none\">";
    //: Said over the trends of a long history: %1 is how many of the latest campaigns the charts show.
    append_escaped(out, fill(translate("pages", "Only the last %1 campaigns are drawn."),
                             {shown_count(static_cast<std::int64_t>(shown.size()))}));
    out += "</p>";
  }
  const ChangeTally changes = tally_changes(shown);
  const std::vector<ValueLabel> percents = percent_labels();
  const std::vector<ValueLabel> counts = changes.compared > 0 ? change_labels(changes) : std::vector<ValueLabel>();
  const Frame frame(shown.size(), {&percents, &counts});
  out += "<div class=\"trends\">";
  out += pass_rate_chart(shown, frame, percents);
  out += requirements_chart(shown, frame, percents);
  out += changes_chart(shown, changes, frame, counts);
  out += "</div></section>";
  return out;
}

}  // namespace html
