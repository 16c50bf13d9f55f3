/*
 * Builds the index's changes section as one HTML string. It starts with a byline naming what the
 * campaign was compared with: a history's campaign and file, or the baseline directories. Next
 * comes one figure per change kind, each linking to its list, then one list per kind.
 * changes_section walks the kinds in their enum order and takes each kind's key from kChangeKeys
 * at the same position. append_rows writes a kind's table, and the two status helpers draw a row's
 * before and after cells. The newly failing list is an open heading, while every other kind sits
 * folded in a details element.
 */
#include "campaign/changes_section.h"

#include "web/labels.h"
#include "web/markup.h"
#include "web/messages.h"
#include "web/numbers.h"
#include "web/valid_text.h"

namespace html {
namespace {

// Indexed by the numeric value of ChangeKind, so the order here must follow that enum. Each key
// names both a kind's figure and its list heading.
constexpr const char* kChangeKeys[kChangeKinds] = {"newly-failing", "fixed", "added", "removed", "requirement-changes"};
// The room one list takes at most on the index; the rest is in changes.csv.
constexpr std::size_t kListBytes = 192u << 10;

// A status as a badge: OK and passed green, KO, failing and missing red,
// unknown grey.
void append_status(std::string& out, std::string_view status) {
  // OK and KO go through the shared badge. Every other word becomes a bold tag whose class sets
  // the colour, so any status other than passed or unknown, such as failing or missing, gets the
  // red class.
  if (status == "OK" || status == "KO") return append_badge(out, status);
  out += status == "passed" ? "<b class=\"ok\">" : status == "unknown" ? "<b class=\"other\">" : "<b class=\"ko\">";
  append_escaped(out, status);
  out += "</b>";
}

// A status that links to the test's entry in its campaign when known.
void append_linked_status(std::string& out, std::string_view status, const std::string& href) {
  // An empty status, for a test absent on that side, leaves the cell blank.
  if (status.empty()) return;
  if (href.empty()) return append_status(out, status);
  out += "<a href=\"";
  append_escaped(out, href);
  out += "\">";
  append_status(out, status);
  out += "</a>";
}

// Requirement changes get three columns and every other kind gets five. When kind.count is more
// than the rows written, a note after the table points to changes.csv.
void append_rows(std::string& out, const ChangesShown::Kind& kind, ChangeKind which) {
  if (which == ChangeKind::Requirement) {
    append_table_head(out, "changes", {"requirement", "before", "now"});
  } else {
    append_table_head(out, "changes", {"report-column", "service", "test", "before", "now"});
  }
  const std::size_t start = out.size();
  std::size_t shown = 0;
  for (const Change& change : kind.first) {
    // Measured from start, just after the head, so the head's bytes do not count against
    // kListBytes. The check runs before each row, so the last row written can pass the limit by
    // its own size.
    if (out.size() - start > kListBytes) break;
    ++shown;
    out += "<tr>";
    if (change.kind != ChangeKind::Requirement) {
      for (const std::string* cell : {&change.report, &change.service}) {
        out += "<td>";
        append_shown(out, *cell, kShownNameBytes);
        out += "</td>";
      }
    }
    out += "<td>";
    // An empty item means the whole report came or went: an Added change is labelled a new report,
    // and any other kind a gone one.
    if (change.item.empty()) {
      out += label(change.kind == ChangeKind::Added ? "new-report" : "gone-report");
    } else if (!change.link_after.empty() || !change.link_before.empty()) {
      // The test as it is now, else as it was.
      out += "<a href=\"";
      append_escaped(out, change.link_after.empty() ? change.link_before : change.link_after);
      out += "\">";
      append_shown(out, change.item, kShownNameBytes);
      out += "</a>";
    } else {
      append_shown(out, change.item, kShownNameBytes);
    }
    out += "</td><td>";
    append_linked_status(out, change.before, change.link_before);
    out += "</td><td>";
    append_linked_status(out, change.after, change.link_after);
    out += "</td></tr>";
  }
  out += "</tbody></table></div>";
  // shown falls below count both when kind.first holds fewer changes than were counted and when
  // the byte limit cut the rows.
  if (static_cast<std::size_t>(kind.count) > shown) {
    out += "<p class=\"none\">" + std::string(label("first-shown")) + " <a href=\"changes.csv\">changes.csv</a></p>";
  }
}

}  // namespace

std::string changes_section(const ChangesShown& changes) {
  std::string out = "<section id=\"changes\"><h2>";
  out += label("changes");
  out += "</h2><p class=\"byline\">";
  // A set history file is used instead of the baseline directories. Both names go through
  // valid_text and append_shown before they are put into the translated line.
  if (!changes.history_file.empty()) {
    std::string campaign, file;
    append_shown(campaign, valid_text(changes.history_campaign), kShownNameBytes);
    append_shown(file, valid_text(changes.history_file), kShownNameBytes);
    std::string line;
    //: %1 is the campaign's name, %2 the history's file.
    append_escaped(line, translate("pages", "Compared with campaign %1 of the history %2"));
    // The sentence was escaped before fill puts the code elements in, so their markup is not
    // escaped a second time.
    out += fill(line, {"<code>" + campaign + "</code>", "<code>" + file + "</code>"});
  } else {
    out += label("baseline");
    out += " <code>";
    for (std::size_t at = 0; at < changes.baseline_directories.size(); ++at) {
      // Each directory gets its own code element. For example, two directories give
      // <code>a</code>, <code>b</code>; with none, an empty code element is left.
      if (at > 0) out += "</code>, <code>";
      append_shown(out, valid_text(changes.baseline_directories[at]), kShownNameBytes);
    }
    out += "</code>";
  }
  out += "</p><dl class=\"figures\">";
  for (std::size_t kind = 0; kind < kChangeKinds; ++kind) {
    const std::string value = "<a href=\"#changes-" + std::string(change_word(static_cast<ChangeKind>(kind))) +
                              "\">" + shown_count(changes.kinds[kind].count) + "</a>";
    // Only index 0, the newly failing kind, can take the red class, and only when its count is
    // above zero.
    append_figure(out, kind == 0 && changes.kinds[kind].count > 0 ? "ko" : "", kChangeKeys[kind], value);
  }
  out += "</dl>";
  // Regressions first and open; the other lists folded.
  for (std::size_t kind = 0; kind < kChangeKinds; ++kind) {
    const ChangesShown::Kind& shown = changes.kinds[kind];
    const ChangeKind which = static_cast<ChangeKind>(kind);
    const std::string anchor = "changes-" + std::string(change_word(which));
    const bool open = which == ChangeKind::NewlyFailing;
    out += open ? "<h3 id=\"" + anchor + "\">" : "<details id=\"" + anchor + "\"><summary>";
    out += label(kChangeKeys[kind]);
    out += " (" + shown_count(shown.count) + ")";
    out += open ? "</h3>" : "</summary>";
    // A kind with no change gets the none message instead of an empty table.
    if (shown.count == 0) {
      append_none(out, "no-change");
    } else {
      append_rows(out, shown, which);
    }
    if (!open) out += "</details>";
  }
  return out + "</section>";
}

}  // namespace html
