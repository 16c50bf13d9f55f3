/*
 * Maps the keys the pages use to label texts in the reader's language. The table holds only
 * English source texts; QT_TRANSLATE_NOOP expands to its text unchanged and only marks it for the
 * catalogue, so the translation happens at each lookup, when label passes the entry to translate
 * under the "labels" context.
 */
#include "web/labels.h"

#include <QtGlobal>
#include <array>

#include "web/messages.h"

namespace html {
namespace {

// One row of the table: the key the pages ask for and the English text with its optional
// disambiguation; keys are compared exactly, so "author" and "Author" are two rows.
struct Label {
  std::string_view key;
  // Most rows give a single text in braces, which leaves disambiguation null; QT_TRANSLATE_NOOP3
  // expands to a pair of text and comment, which fills both fields, as for "requirements-passed",
  // so its "Passed" is a catalogue entry apart from the one of "passed". Rows with the same text
  // and no disambiguation, such as "covered" and "covered-percent" or "run" and "of-run", hand
  // translate the same arguments and so get the same text.
  struct Text {
    const char* english;
    const char* disambiguation = nullptr;  // for one English text of two meanings
  } text;
};

// The label table of testreq_common.xsl, so that the style sheet's pages
// and these read alike; the catalogue ("labels") gives them in the reader's
// language.
constexpr std::array kLabels{
    Label{"report", {QT_TRANSLATE_NOOP("labels", "Requirement report")}},
    Label{"index", {QT_TRANSLATE_NOOP("labels", "Test campaign")}},
    Label{"suite", {QT_TRANSLATE_NOOP("labels", "Test suite")}},
    Label{"author", {QT_TRANSLATE_NOOP("labels", "author")}},
    Label{"Author", {QT_TRANSLATE_NOOP("labels", "Author")}},
    Label{"run", {QT_TRANSLATE_NOOP("labels", "run")}},
    Label{"status", {QT_TRANSLATE_NOOP("labels", "Status")}},
    Label{"services", {QT_TRANSLATE_NOOP("labels", "Services")}},
    Label{"service", {QT_TRANSLATE_NOOP("labels", "Service")}},
    Label{"tests", {QT_TRANSLATE_NOOP("labels", "Tests")}},
    Label{"test", {QT_TRANSLATE_NOOP("labels", "Test")}},
    Label{"passed", {QT_TRANSLATE_NOOP("labels", "Passed")}},
    Label{"failed", {QT_TRANSLATE_NOOP("labels", "Failed")}},
    Label{"pass-rate", {QT_TRANSLATE_NOOP("labels", "Pass rate")}},
    Label{"requirements", {QT_TRANSLATE_NOOP("labels", "Requirements")}},
    Label{"requirement", {QT_TRANSLATE_NOOP("labels", "Requirement")}},
    Label{"failed-tests", {QT_TRANSLATE_NOOP("labels", "Failed tests")}},
    Label{"no-failed-test", {QT_TRANSLATE_NOOP("labels", "No failed test.")}},
    Label{"failed-elements", {QT_TRANSLATE_NOOP("labels", "Failed elements")}},
    Label{"covered-by", {QT_TRANSLATE_NOOP("labels", "Covered by")}},
    Label{"coverage", {QT_TRANSLATE_NOOP("labels", "Coverage")}},
    Label{"per-module", {QT_TRANSLATE_NOOP("labels", "Total per module")}},
    Label{"per-listing", {QT_TRANSLATE_NOOP("labels", "Per listing")}},
    Label{"module", {QT_TRANSLATE_NOOP("labels", "Module")}},
    Label{"listings", {QT_TRANSLATE_NOOP("labels", "Listings")}},
    Label{"covered", {QT_TRANSLATE_NOOP("labels", "Covered")}},
    Label{"measured-in", {QT_TRANSLATE_NOOP("labels", "Measured in")}},
    Label{"information", {QT_TRANSLATE_NOOP("labels", "Run information")}},
    Label{"environment", {QT_TRANSLATE_NOOP("labels", "Environment")}},
    Label{"entry", {QT_TRANSLATE_NOOP("labels", "Entry")}},
    Label{"name", {QT_TRANSLATE_NOOP("labels", "Name")}},
    Label{"attribute", {QT_TRANSLATE_NOOP("labels", "Attribute")}},
    Label{"value", {QT_TRANSLATE_NOOP("labels", "Value")}},
    Label{"run-notes",
          {QT_TRANSLATE_NOOP("labels", "Comments, requirements and coverage of the run")}},
    Label{"no-service", {QT_TRANSLATE_NOOP("labels", "No service in this report.")}},
    Label{"no-requirement", {QT_TRANSLATE_NOOP("labels", "No requirement.")}},
    Label{"no-coverage", {QT_TRANSLATE_NOOP("labels", "No coverage result.")}},
    Label{"no-environment",
          {QT_TRANSLATE_NOOP("labels", "No environment information (no header file was given).")}},
    Label{"no-identification",
          {QT_TRANSLATE_NOOP("labels", "No identification data in the test run.")}},
    Label{"of-run", {QT_TRANSLATE_NOOP("labels", "run")}},
    Label{"reports", {QT_TRANSLATE_NOOP("labels", "Reports")}},
    Label{"report-column", {QT_TRANSLATE_NOOP("labels", "Report")}},
    Label{"total", {QT_TRANSLATE_NOOP("labels", "Total")}},
    Label{"traceability", {QT_TRANSLATE_NOOP("labels", "Requirement traceability")}},
    Label{"unreadable", {QT_TRANSLATE_NOOP("labels", "not readable")}},
    Label{"no-report", {QT_TRANSLATE_NOOP("labels", "No report.")}},
    Label{"rendered", {QT_TRANSLATE_NOOP("labels", "Rendered by trepgen-html from the report of")}},
    Label{"rendered-unnamed",
          {QT_TRANSLATE_NOOP("labels", "Rendered by trepgen-html from a report without a name.")}},
    Label{"overview", {QT_TRANSLATE_NOOP("labels", "Overview")}},
    Label{"pages", {QT_TRANSLATE_NOOP("labels", "Pages")}},
    Label{"previous", {QT_TRANSLATE_NOOP("labels", "Previous page")}},
    Label{"next", {QT_TRANSLATE_NOOP("labels", "Next page")}},
    Label{"all-failed", {QT_TRANSLATE_NOOP("labels", "All failed tests")}},
    Label{"first-failed", {QT_TRANSLATE_NOOP("labels", "The first failed tests; all of them:")}},
    Label{"continued", {QT_TRANSLATE_NOOP("labels", "(continued)")}},
    Label{"service-pages", {QT_TRANSLATE_NOOP("labels", "Services by page")}},
    Label{"covering", {QT_TRANSLATE_NOOP("labels", "Covering tests")}},
    Label{"failing", {QT_TRANSLATE_NOOP("labels", "Failing tests")}},
    Label{"not-read", {QT_TRANSLATE_NOOP("labels", "This report could not be read")}},
    Label{"changes", {QT_TRANSLATE_NOOP("labels", "What changed")}},
    Label{"baseline", {QT_TRANSLATE_NOOP("labels", "Compared with the campaign in")}},
    Label{"newly-failing", {QT_TRANSLATE_NOOP("labels", "Newly failing")}},
    Label{"fixed", {QT_TRANSLATE_NOOP("labels", "Fixed")}},
    Label{"added", {QT_TRANSLATE_NOOP("labels", "Added")}},
    Label{"removed", {QT_TRANSLATE_NOOP("labels", "Removed")}},
    Label{"requirement-changes", {QT_TRANSLATE_NOOP("labels", "Requirements changed")}},
    Label{"no-change", {QT_TRANSLATE_NOOP("labels", "None.")}},
    Label{"before", {QT_TRANSLATE_NOOP("labels", "Before")}},
    Label{"now", {QT_TRANSLATE_NOOP("labels", "Now")}},
    Label{"new-report", {QT_TRANSLATE_NOOP("labels", "(a report new in this campaign)")}},
    Label{"gone-report", {QT_TRANSLATE_NOOP("labels", "(a report no longer in this campaign)")}},
    Label{"first-shown", {QT_TRANSLATE_NOOP("labels", "The first ones only; all of them in")}},
    Label{"requirement-coverage", {QT_TRANSLATE_NOOP("labels", "Requirement coverage")}},
    Label{"listed", {QT_TRANSLATE_NOOP("labels", "Listed")}},
    Label{"covered-percent", {QT_TRANSLATE_NOOP("labels", "Covered")}},
    Label{"passed-percent", {QT_TRANSLATE_NOOP("labels", "Verified")}},
    Label{"requirements-missing", {QT_TRANSLATE_NOOP("labels", "Missing")}},
    Label{"requirements-failing", {QT_TRANSLATE_NOOP("labels", "Failing")}},
    Label{"requirements-unknown", {QT_TRANSLATE_NOOP("labels", "Unknown")}},
    Label{"requirements-passed", QT_TRANSLATE_NOOP3("labels", "Passed", "requirements")},
    Label{"title", {QT_TRANSLATE_NOOP("labels", "Title")}},
    Label{"flaky-tests", {QT_TRANSLATE_NOOP("labels", "Flaky tests")}},
    Label{"failing-since", {QT_TRANSLATE_NOOP("labels", "Failing since")}},
    Label{"flips", {QT_TRANSLATE_NOOP("labels", "Changes")}},
    Label{"last-campaigns", {QT_TRANSLATE_NOOP("labels", "Last campaigns")}},
    Label{"record", {QT_TRANSLATE_NOOP("labels", "Record")}},
    Label{"REPORT_NAME", {QT_TRANSLATE_NOOP("labels", "Report name")}},
    Label{"VERSION", {QT_TRANSLATE_NOOP("labels", "Version")}},
    Label{"TOOL_VERSION", {QT_TRANSLATE_NOOP("labels", "Tool version")}},
    Label{"TARGET", {QT_TRANSLATE_NOOP("labels", "Target")}},
    Label{"PTU_FILE_NAME", {QT_TRANSLATE_NOOP("labels", "Test script")}},
    Label{"PTU_VERSION", {QT_TRANSLATE_NOOP("labels", "Test script version")}},
    Label{"SRC_FILE_NAME", {QT_TRANSLATE_NOOP("labels", "Source file")}},
    Label{"SRC_VERSION", {QT_TRANSLATE_NOOP("labels", "Source version")}},
    Label{"PREPRO_DATE", {QT_TRANSLATE_NOOP("labels", "Preprocessing date")}},
    Label{"RUN_DATE", {QT_TRANSLATE_NOOP("labels", "Run date")}},
    Label{"POSTPRO_DATE", {QT_TRANSLATE_NOOP("labels", "Postprocessing date")}},
};

}  // namespace

// A linear scan of the table; the rows are few and each lookup is a handful of string comparisons,
// so no index is built.
std::string_view label(std::string_view key) {
  for (const Label& entry : kLabels) {
    // The first row whose key matches wins; its text and disambiguation go to translate together,
    // so the catalogue entry is chosen by both.
    if (entry.key == key) return translate("labels", entry.text.english, entry.text.disambiguation);
  }
  // An unknown key comes back as it was given, so label("foo") yields "foo"; the view then refers
  // to the caller's own key and lives only as long as it does.
  return key;
}

}  // namespace html
