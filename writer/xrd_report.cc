// The report file, its head and the run log.
#include "writer/xrd_report.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "model/rod_queries.h"
#include "text/tool_messages.h"
#include "writer/report_file.h"
#include "writer/run_settings.h"
#include "writer/xrd_pieces.h"

namespace {

const char* author() {
  for (const char* variable : {"USERNAME", "USER"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "Unknown";
}

// False when the line could not be written (already reported).
bool append_to_run_log(const char* log_name, const char* output_name) {
  if (log_name == nullptr) return true;
  std::FILE* log = std::fopen(log_name, "a");
  if (log == nullptr) {
    xrd_error_report(1, log_name);
    return false;
  }
  const bool written = std::fprintf(log, "REQ %s\n", output_name) >= 0;
  if (std::fclose(log) != 0 || !written) {
    xrd_error_report(1, log_name);
    return false;
  }
  return true;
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
  out.put(status_word(rod_verdict(report) != kRodFailed));
  out.put("\">\n");
}

void xrd_write_report_info(ReportStream& out, RodNode* report) {
  struct Attribute {
    std::string_view opening;
    const char* (*query)(RodNode*);
  };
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
    out.put_text(value, TextSource::Local8);
    out.put("\"");
  }
  out.put(">\n\t</REPORT_INFO>\n");
}

bool xrd_report_write(const char* output_name, RodNode* report, const RunSettings& settings) {
  if (output_name == nullptr || report == nullptr) return false;
  ReportFile file(output_name);
  ReportStream out;
  if (!file.create(out, settings)) return false;
  try {
    xrd_write_prologue(out, report);
    xrd_write_run_info(out, report, settings);
    for (RodNode* service = rod_services(report); service != nullptr;
         service = rod_next(service))
      xrd_write_service(out, service, settings);
    out.put("</RUN>");
  } catch (const std::bad_alloc&) {
    // One report that does not fit in memory costs that report, not the
    // run; the temporary file goes with `file`.
    xrd_error_report(0, nullptr);
    return false;
  }
  if (!file.commit(out)) return false;
  // Only a report that is in place is logged.
  return append_to_run_log(settings.log_file_name, output_name);
}
