#pragma once
// The pieces of a requirement report. Each writes to the report stream and
// reads the tree only through the rod_ queries.

#include <optional>
#include <string_view>

#include <QString>

#include "writer/report_stream.h"

struct RodNode;
class LineSource;

// Indent prefixes of the blocks inside RUN, SERVICE, TEST and ELEMENT.
inline constexpr std::string_view kRunIndent = "\t";
inline constexpr std::string_view kServiceIndent = "\t\t";
inline constexpr std::string_view kTestIndent = "\t\t\t";
inline constexpr std::string_view kElementIndent = "\t\t\t\t";

inline std::string_view status_word(bool passed) { return passed ? "OK" : "KO"; }

void xrd_write_prologue(ReportStream& out, RodNode* report);
void xrd_write_report_info(ReportStream& out, RodNode* report);
void xrd_write_run_info(ReportStream& out, RodNode* report);
void xrd_write_service(ReportStream& out, RodNode* service);
void xrd_write_test(ReportStream& out, RodNode* test);
void xrd_write_element(ReportStream& out, RodNode* element);
void xrd_write_comments(ReportStream& out, RodNode* notes, std::string_view prefix);
void xrd_flush_comment(ReportStream& out, RodNode* notes, bool passed,
                       std::string_view prefix);
void xrd_write_coverage(ReportStream& out, RodNode* coverage_lines,
                        std::string_view prefix);

// Replaces each $NAME (letters, digits, underscores) whose variable is set
// by the variable's bytes taken as Latin-1; inserted values are not
// searched again.
QString env_variables_expand(const QString& text);

// The next header-file line with everything from its last tab and its last
// carriage return on cut off; nullopt at the end of the file.
std::optional<std::string_view> header_line_read(LineSource& lines);
