// trepgen-html: renders requirement reports as HTML pages that need neither
// a browser's XSLT nor a script, and as JUnit XML for CI systems.
//
//   trepgen-html -o DIR [--junit FILE] REPORT.req.xml ...
//   trepgen-html --junit FILE REPORT.req.xml ...
//
// The pages come from the project's own style sheets through libxslt, the
// same engine as xsltproc, so that `xsltproc --nonet testreq_report.xsl
// x.req.xml` gives the very same bytes for a report without a DTD (reports
// with one are refused here). A report that cannot be read is named with its
// line, and the others are still rendered.
#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxslt/xslt.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "html/command_line.h"
#include "html/messages.h"
#include "html/render_run.h"

int main(int argc, char** argv) {
  for (int index = 1; index < argc; ++index) {
    if (std::strcmp(argv[index], "--help") == 0) {
      html::print_help();
      return 0;
    }
    if (std::strcmp(argv[index], "--version") == 0) {
      std::printf("%s %s\n", html::kProgram, TREPGEN_VERSION);
      return 0;
    }
  }
  std::optional<html::Options> options = html::parse_command_line(argc, argv);
  if (!options) {
    html::usage_line(stderr);
    return 2;
  }
  xmlInitParser();
  exsltRegisterAll();
  int status = html::render_run(*options);
  xsltCleanupGlobals();
  xmlCleanupParser();
  return status;
}
