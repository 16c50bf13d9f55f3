// The head of a report: the prologue with the RUN element, and the report
// information.
#include <cstdlib>
#include <string_view>

#include "model/rod_queries.h"
#include "writer/xrd_pieces.h"

namespace {

// USERNAME is tried before USER. An empty value counts as unset. "Unknown" is used when neither
// gives a name.
const char* author() {
  for (const char* variable : {"USERNAME", "USER"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "Unknown";
}

}  // namespace

void xrd_write_prologue(ReportStream& out, RodNode* report) {
  out.put(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<?xml-stylesheet type=\"text/xsl\" href=\"testreq_report.xsl\" ?>\n"
      "<!-- Zorvex/lib/reports/testreq_report.xsl -->\n"
      "<RUN TESTSUITE_PATH=\"");
  out.put_text(rod_first_table_file(report), TextSource::Local8);
  out.put("\" AUTHOR=\"");
  out.put_text(author(), TextSource::Bytes);
  out.put("\" STATUS=\"");
  // The run is OK unless the report's verdict is exactly kRodFailed, so any other verdict counts
  // as passed.
  out.put(status_word(rod_verdict(report) != kRodFailed));
  out.put("\">\n");
}

void xrd_write_report_info(ReportStream& out, RodNode* report) {
  struct Attribute {
    std::string_view opening;
    const char* (*query)(RodNode*);
  };
  // The order of this table is the attribute order in the output. A query that returns null leaves
  // its attribute out, while an empty string is still written as "".
  static constexpr Attribute kAttributes[] = {
      {" REPORT_NAME=\"", rod_name},
      {" VERSION=\"", rod_version},
      {" TOOL_VERSION=\"", rod_tool_version},
      {" TARGET=\"", rod_target},
      {" PTU_FILE_NAME=\"", rod_ptu_file},
      {" PTU_VERSION=\"", rod_ptu_version},
      {" SRC_FILE_NAME=\"", rod_source_file},
      {" SRC_VERSION=\"", rod_source_version},
      {" PREPRO_DATE=\"", rod_prepro_date},
      {" RUN_DATE=\"", rod_run_date},
      {" POSTPRO_DATE=\"", rod_postpro_date},
  };
  out.put("\t<REPORT_INFO");
  for (const Attribute& attribute : kAttributes) {
    const char* value = attribute.query(report);
    if (value == nullptr) continue;
    out.put(attribute.opening);
    // Values are decoded from the local 8-bit encoding and escaped.
    out.put_text(value, TextSource::Local8);
    out.put("\"");
  }
  out.put(">\n\t</REPORT_INFO>\n");
}
