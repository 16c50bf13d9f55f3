#pragma once
// What the command line decides for every report of a run. The driver fills
// it in its option pass and hands it to the writer; nothing changes it while
// files are converted.

#include <string>
#include <vector>

#include "writer/rod_file_set.h"

struct RunSettings {
  // -h: the header file and its raw lines, read once so that a pipe serves
  // every report of the run.
  const char* head_file_name = nullptr;
  std::vector<std::string> header_lines;
  const char* log_file_name = nullptr;  // -l
  bool verbose_mode = false;            // -v
  bool element_mode = false;            // -e
  // Every file argument of the run: no report may replace one of them.
  RodFileSet rod_files;
};
