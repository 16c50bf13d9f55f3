#include "driver/command_line.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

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

// A header file holds a few key=value lines; one larger than this is not a
// header file (-h/dev/zero, a log given by mistake) and is refused rather
// than held.
constexpr std::size_t kHeaderFileLimit = std::size_t{64} << 20;

enum class HeaderRead { kRead, kCannotOpen, kTooLarge };

// The header file is read here, once: every report of the run gets the same
// lines, even when the file is a pipe. Lines are whole, a last line without
// line feed included.
HeaderRead read_header_lines(const char* name, std::vector<std::string>& lines) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name, "rb"), std::fclose);
  if (!file) return HeaderRead::kCannotOpen;
  std::string bytes;
  std::vector<char> chunk(64 * 1024);
  while (std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get())) {
    if (bytes.size() + got > kHeaderFileLimit) return HeaderRead::kTooLarge;
    bytes.append(chunk.data(), got);
  }
  lines.clear();
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t feed = bytes.find('\n', at);
    if (feed == std::string::npos) feed = bytes.size();
    lines.emplace_back(bytes, at, feed - at);
    at = feed + 1;
  }
  return HeaderRead::kRead;
}

// The index of "--", after which every argument is a file name, or argc.
int end_of_options(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--") == 0) return i;
  return argc;
}

bool is_file_argument(int i, int options_end, char** argv) {
  return i > options_end || (i < options_end && argv[i][0] != '-');
}

// Fills the run settings; false when an -h or -l file is unusable (already
// reported).
bool option_pass(int options_end, char** argv, RunSettings& settings,
                 const char*& out_file_name) {
  settings.log_file_name = nullptr;
  for (int i = 1; i < options_end; ++i) {
    const char* argument = argv[i];
    if (argument[0] != '-') continue;
    const char* value = argument[1] != '\0' ? argument + 2 : argument + 1;
    switch (argument[1]) {
      case 'o':
        out_file_name = value;
        break;
      case 'h':
        settings.head_file_name = value;
        switch (read_header_lines(value, settings.header_lines)) {
          case HeaderRead::kRead:
            break;
          case HeaderRead::kCannotOpen:
            xrd_error_report(1, value);
            return false;
          case HeaderRead::kTooLarge:
            // More than the run can hold for every report: as out of memory.
            xrd_error_report(0, value);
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

namespace {

QString usage_text(const char* program_name) {
  return QCoreApplication::translate(
             "Command line message for the trepcmd tool",
             "Usage: (%1) [-o<outfile>] [-h<headerfile>] [-l<logfile>] filename.rod\n",
             "%1 is the tool name")
      .arg(local8_to_qstring(program_name != nullptr ? program_name : ""), 0);
}

}  // namespace

void print_usage(const char* program_name) { message_print(usage_text(program_name), stderr); }

void print_help(const char* program_name) {
  constexpr const char* kContext = "Command line message for the trepcmd tool";
  static constexpr const char* kOptions[] = {
      QT_TRANSLATE_NOOP("Command line message for the trepcmd tool",
                        "  -o<outfile>     write every report under this name\n"),
      QT_TRANSLATE_NOOP("Command line message for the trepcmd tool",
                        "  -h<headerfile>  add the key=value lines of this file as environment "
                        "information\n"),
      QT_TRANSLATE_NOOP("Command line message for the trepcmd tool",
                        "  -l<logfile>     append a line \"REQ <report>\" to this file for every "
                        "report in place\n"),
      QT_TRANSLATE_NOOP("Command line message for the trepcmd tool",
                        "  -v              echo the requirements on the standard output\n"),
      QT_TRANSLATE_NOOP("Command line message for the trepcmd tool",
                        "  -e              write the elements of each test as entries of their "
                        "own\n"),
      QT_TRANSLATE_NOOP("Command line message for the trepcmd tool",
                        "  --              end of the options: every later argument is a ROD "
                        "file\n"),
      QT_TRANSLATE_NOOP("Command line message for the trepcmd tool",
                        "  --help          print this help and exit\n"),
      QT_TRANSLATE_NOOP("Command line message for the trepcmd tool",
                        "  --version       print the name and version and exit\n"),
  };
  QString text = usage_text(program_name);
  for (const char* option : kOptions) text += QCoreApplication::translate(kContext, option);
  message_print(text, stdout);
}

int command_line_run(int argc, char** argv, const FilePass& pass) {
  if (argc <= 1) {
    print_banner();
    print_usage(argc > 0 ? argv[0] : nullptr);
    return -1;
  }
  const int options_end = end_of_options(argc, argv);
  for (int i = 1; i < options_end; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      print_help(argv[0]);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("trepgen %s\n", kVersion);
      return 0;
    }
  }
  RunSettings settings;
  const char* out_file_name = nullptr;
  try {
    if (!option_pass(options_end, argv, settings, out_file_name)) return -1;
  } catch (const std::bad_alloc&) {
    // A header file that fits the limit but not the memory at hand.
    xrd_error_report(0, nullptr);
    return -1;
  }
  // "-o name" (with a blank) leaves an empty output name: no report could
  // ever be put in place under it.
  if (out_file_name != nullptr && out_file_name[0] == '\0') {
    xrd_error_report(1, out_file_name);
    return -1;
  }
  for (int i = 1; i < argc; ++i)
    if (is_file_argument(i, options_end, argv)) settings.rod_files.add(argv[i]);

  int status = 0;
  for (int i = 1; i < argc; ++i) {
    if (!is_file_argument(i, options_end, argv)) continue;
    const char* argument = argv[i];
    RodNode* report = nullptr;
    try {
      report = pass.read(argument);
    } catch (const std::bad_alloc&) {
      // A file too big for the memory at hand costs that file only.
      xrd_error_report(0, nullptr);
    }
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
