#pragma once
// The companion's command line: pages into a directory, a JUnit file, or
// both, for the reports given; or an index merged from page directories.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "history/trend_charts.h"

namespace html {

struct Options {
  std::string output_dir;
  std::string junit_file;
  bool merge = false;  // `reports` then names page directories
  bool all_requirement_changes = false;  // with a list, unlisted requirements' changes too
  std::vector<std::string> reports;
  std::string requirements_file;   // the project's requirement list
  std::string requirement_column;  // where its identifiers are
  std::string fail_on;             // lists that end the run with status 3
  // The campaign directories of an earlier campaign (several when it was
  // rendered in parts and not merged).
  std::vector<std::string> baseline_dirs;
  // The campaign history this run appends to, its campaign's name there
  // (empty: its UTC time), and how many campaigns the trends draw.
  std::string history_file;
  std::string campaign_name;
  std::int64_t trend_campaigns = 30;
};

void usage_line(std::FILE* stream);
void print_help();

// Returns the options, or nothing after a message on a bad command line.
std::optional<Options> parse_command_line(int argc, char** argv);

}  // namespace html
