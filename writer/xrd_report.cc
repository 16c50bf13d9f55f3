// The report file and the run log.
#include "writer/xrd_report.h"

#include <cstdio>
#include <new>
#include <string>

#include "model/rod_queries.h"
#include "text/tool_messages.h"
#include "writer/ordered_pieces.h"
#include "writer/report_file.h"
#include "writer/run_settings.h"
#include "writer/service_pieces.h"
#include "writer/xrd_pieces.h"

namespace {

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

bool xrd_report_write(const char* output_name, RodNode* report, const RunSettings& settings) {
  if (output_name == nullptr || report == nullptr) return false;
  ReportFile file(output_name);
  ReportStream out;
  if (!file.create(out, settings)) return false;
  try {
    xrd_write_prologue(out, report);
    xrd_write_run_info(out, report, settings);
    xrd_write_services(out, report, settings, formatting_threads());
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
