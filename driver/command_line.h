#pragma once
// The converter's command line: banner and usage, the option pass and the
// file pass. The reader, writer and release are reached through `FilePass`
// so that tests can put doubles in their place.

#include <string>
#include <string_view>

struct RodNode;
struct RunSettings;

struct FilePass {
  // None when the file was not read (already reported).
  RodNode* (*read)(const char* rod_file_name);
  // False when the report is not in place or not logged (already reported).
  bool (*write)(const char* output_name, RodNode* report, const RunSettings& settings);
  void (*release)(RodNode* report);
};

// The conversion functions of the real reader and writer.
FilePass real_file_pass();

// Runs after the catalogues are installed; returns the process's result:
// 0 when every file got its report, 1 when one did not, -1 (status 255) when
// the command line itself is unusable.
int command_line_run(int argc, char** argv, const FilePass& pass);

// "x.rod" -> "x.req.xml"; only a final ".rod" or ".ROD" after at least one
// more character is cut.
std::string default_output_name(std::string_view rod_file_name);

void print_banner();
void print_usage(const char* program_name);
// The usage line and one line per option, on the standard output (--help).
void print_help(const char* program_name);
