#pragma once
// The pieces of a requirement report. Each writes to the report stream and
// reads the tree only through the rod_ queries.

#include <string_view>

#include <QString>

#include "writer/report_stream.h"

struct RodNode;
struct RunSettings;

// Indent prefixes of the blocks inside RUN, SERVICE, TEST and ELEMENT.
inline constexpr std::string_view kRunIndent = "\t";
inline constexpr std::string_view kServiceIndent = "\t\t";
inline constexpr std::string_view kTestIndent = "\t\t\t";
inline constexpr std::string_view kElementIndent = "\t\t\t\t";

inline std::string_view status_word(bool passed) { return passed ? "OK" : "KO"; }

void xrd_write_prologue(ReportStream& out, RodNode* report);
void xrd_write_report_info(ReportStream& out, RodNode* report);
void xrd_write_run_info(ReportStream& out, RodNode* report, const RunSettings& settings);
void xrd_write_service(ReportStream& out, RodNode* service, const RunSettings& settings);
// A service's entry without its tests: its opening with the counts, comments
// and requirements, and its coverage and closing.
void xrd_write_service_head(ReportStream& out, RodNode* service, const RunSettings& settings);
void xrd_write_service_tail(ReportStream& out, RodNode* service);
void xrd_write_test(ReportStream& out, RodNode* test, const RunSettings& settings);
void xrd_write_element(ReportStream& out, RodNode* element, bool verbose_mode);
void xrd_write_comments(ReportStream& out, RodNode* notes, std::string_view prefix);
// With `verbose_mode` the requirements are echoed on the standard output.
void xrd_flush_comment(ReportStream& out, RodNode* notes, bool passed,
                       std::string_view prefix, bool verbose_mode);
void xrd_write_coverage(ReportStream& out, RodNode* coverage_lines,
                        std::string_view prefix);

// How an inserted variable's bytes are read: as Latin-1, or, for the
// report, as an input text (valid UTF-8 as it stands, else Latin-1).
enum class ExpandedValue { Latin1, AsInputText };

// Replaces each $NAME (letters, digits, underscores) whose variable is set
// by the variable's value; inserted values are not searched again.
QString env_variables_expand(const QString& text,
                             ExpandedValue inserted_as = ExpandedValue::Latin1);

// A header-file line as the environment information uses it: up to its
// first NUL byte, with everything from its last tab and its last carriage
// return on cut off.
std::string_view header_line_read(std::string_view raw_line);
