#include "driver/command_line.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "text/line_source.h"
#include "text/local_encoding.h"
#include "text/tool_messages.h"
#include "writer/run_settings.h"

namespace {

constexpr const char* kVersion = "8.3.0.1.342.020";

bool file_opens(const char* name, const char* mode) {
  std::FILE* file = std::fopen(name, mode);
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// The header file is read here, once: every report of the run gets the same
// lines, even when the file is a pipe.
bool read_header_lines(const char* name, std::vector<std::string>& lines) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name, "rb"), std::fclose);
  if (!file) return false;
  lines.clear();
  LineSource source(file.get(), 64 * 1024);
  while (std::optional<std::string_view> line = source.next()) lines.emplace_back(*line);
  return true;
}

// Fills the run settings; false when an -h or -l file is unusable (already
// reported).
bool option_pass(int argc, char** argv, RunSettings& settings, const char*& out_file_name) {
  settings.log_file_name = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (argument[0] != '-') continue;
    const char* value = argument[1] != '\0' ? argument + 2 : argument + 1;
    switch (argument[1]) {
      case 'o':
        out_file_name = value;
        break;
      case 'h':
        settings.head_file_name = value;
        if (!read_header_lines(value, settings.header_lines)) {
          xrd_error_report(1, value);
          return false;
        }
        break;
      case 'l':
        settings.log_file_name = value;
        if (!file_opens(value, "a")) {
          xrd_error_report(1, value);
          return false;
        }
        break;
      case 'v':
        settings.verbose_mode = true;
        break;
      case 'e':
        settings.element_mode = true;
        break;
      default:
        break;  // unknown letters and a lone '-' are ignored
    }
  }
  return true;
}

}  // namespace

std::string default_output_name(std::string_view rod_file_name) {
  constexpr std::string_view kRodSuffixes[] = {".rod", ".ROD"};
  std::string name(rod_file_name);
  if (name.size() > 4)
    for (std::string_view suffix : kRodSuffixes)
      if (std::string_view(name).substr(name.size() - 4) == suffix) {
        name.resize(name.size() - 4);
        break;
      }
  name += ".req.xml";
  return name;
}

void print_banner() {
  const QString text =
      QCoreApplication::translate("trepgen", "\n%1 %2 %3\n%4 %5\n")
          .arg(QCoreApplication::translate("ZORVEXIdent", "Zorvex Test Suite"),
               QCoreApplication::translate("ZORVEXIdent",
                                           "C and Ada Test Requirement Report"),
               QString::fromLatin1(kVersion),
               QCoreApplication::translate(
                   "ZORVEXIdent", "Copyright (C) Zorvex Software. All rights reserved."),
               QString());
  message_print(text, stderr);
}

void print_usage(const char* program_name) {
  const QString text =
      QCoreApplication::translate(
          "Command line message for the trepcmd tool",
          "Usage: (%1) [-o<outfile>] [-h<headerfile>] [-l<logfile>] filename.rod\n",
          "%1 is the tool name")
          .arg(local8_to_qstring(program_name != nullptr ? program_name : ""), 0);
  message_print(text, stderr);
}

int command_line_run(int argc, char** argv, const FilePass& pass) {
  if (argc <= 1) {
    print_banner();
    print_usage(argc > 0 ? argv[0] : nullptr);
    return -1;
  }
  RunSettings settings;
  const char* out_file_name = nullptr;
  if (!option_pass(argc, argv, settings, out_file_name)) return -1;

  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (argument[0] == '-') continue;
    RodNode* report = pass.read(argument);
    if (report == nullptr) {
      status = 1;
      continue;
    }
    std::string derived;
    try {
      derived = default_output_name(argument);
    } catch (const std::bad_alloc&) {
      pass.release(report);
      xrd_error_report(0, nullptr);
      return -1;
    }
    if (!pass.write(out_file_name != nullptr ? out_file_name : derived.c_str(), report,
                    settings))
      status = 1;
    pass.release(report);
  }
  return status;
}
