// trepgen-html: renders requirement reports as HTML pages that need neither
// a browser's XSLT nor a script, and as JUnit XML for CI systems.
//
//   trepgen-html -o DIR [--junit FILE] REPORT.req.xml ...
//   trepgen-html --junit FILE REPORT.req.xml ...
//   trepgen-html -o DIR --merge PAGE_DIR ...
//
// Each report is read once, as a stream, whatever its size: its pages, its
// JUnit suites and its summary are written in that pass, and the index is
// made from the summaries (--merge makes it from the summaries of other
// runs). A report that cannot be read is named with its line, and the
// others are still rendered.
#include <libxml/parser.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "companion/command_line.h"
#include "companion/render_run.h"
#include "web/messages.h"

int main(int argc, char** argv) {
  html::load_catalogue();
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
  int status = html::render_run(*options);
  xmlCleanupParser();
  return status;
}
