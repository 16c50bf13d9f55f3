/*
 * Decides whether a report file is readable, cheapest checks first, and stops at the first that
 * fails: a NUL byte, invalid UTF-8, libxml2 parsing in this process, then the separate xmllint
 * command. The returned text names the failed check; empty means all four passed.
 */
#include "testsupport/report_check.h"

#include <libxml/parser.h>

#include <cstdlib>

#include "testsupport/tool_run.h"
#include "text/utf8.h"

namespace {

// libxml2 in this process, with its messages kept rather than printed.
std::string libxml2_problem(const std::string& bytes, const std::string& url) {
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  if (context == nullptr) return "libxml2: no parser context";
  // NOERROR and NOWARNING stop libxml2 from printing while the context still records the last
  // error; HUGE lifts its size limits.
  xmlDocPtr document =
      xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()), url.c_str(),
                        nullptr, XML_PARSE_HUGE | XML_PARSE_NONET | XML_PARSE_NOERROR |
                                     XML_PARSE_NOWARNING);
  std::string problem;
  // A document may come back even when it is not well-formed, so that flag is checked as well.
  if (document == nullptr || !context->wellFormed) {
    const xmlError* error = xmlCtxtGetLastError(context);
    problem = "libxml2: " + std::string(error != nullptr && error->message != nullptr
                                            ? error->message
                                            : "not well-formed");
    if (error != nullptr) problem += " at line " + std::to_string(error->line);
  }
  xmlFreeDoc(document);
  xmlFreeParserCtxt(context);
  return problem;
}

}  // namespace

std::string report_problem(const std::filesystem::path& report) {
  const std::string bytes = read_file(report);
  if (bytes.find('\0') != std::string::npos) return "holds a NUL byte";
  if (!utf8_valid(bytes)) return "is not valid UTF-8";
  if (std::string problem = libxml2_problem(bytes, report.string()); !problem.empty())
    return problem;
  // The path is quoted for the shell, and xmllint's messages are discarded because only its exit
  // status counts.
  const std::string command = "xmllint --huge --noout '" + report.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return "xmllint rejects it";
  return {};
}
