#include "html/command_line.h"

#include <string_view>

#include "html/messages.h"

namespace html {

void usage_line(std::FILE* stream) {
  std::fprintf(stream, "%s: %s -o DIR [--junit FILE] REPORT.req.xml ...\n",
               tr("Usage", "Utilisation"), kProgram);
}

void print_help() {
  usage_line(stdout);
  std::printf("%s",
              tr("  -o DIR        write one HTML page per report, index.html and testreq_report.css into DIR\n"
                 "  --junit FILE  write one JUnit XML file for all the reports given\n"
                 "  --            the arguments that follow are reports, even when they begin with '-'\n"
                 "  --help        print this help and exit\n"
                 "  --version     print the name and version and exit\n",
                 "  -o DIR        écrit une page HTML par rapport, index.html et testreq_report.css dans DIR\n"
                 "  --junit FICHIER  écrit un fichier JUnit XML pour tous les rapports donnés\n"
                 "  --            les arguments qui suivent sont des rapports, même s'ils commencent par '-'\n"
                 "  --help        affiche cette aide et termine\n"
                 "  --version     affiche le nom et la version et termine\n"));
}

std::optional<Options> parse_command_line(int argc, char** argv) {
  Options options;
  bool only_files = false;
  for (int index = 1; index < argc; ++index) {
    std::string_view arg = argv[index];
    auto value = [&](std::string_view option, std::string& target) {
      if (index + 1 >= argc) {
        std::fprintf(stderr, "%s: %s %.*s\n", kProgram, tr("missing value after", "valeur manquante après"),
                     static_cast<int>(option.size()), option.data());
        return false;
      }
      target = argv[++index];
      return true;
    };
    if (only_files || arg == "-" || !arg.starts_with("-")) {
      options.reports.emplace_back(arg);
    } else if (arg == "--") {
      only_files = true;
    } else if (arg == "-o") {
      if (!value(arg, options.output_dir)) return std::nullopt;
    } else if (arg.starts_with("-o")) {
      options.output_dir = arg.substr(2);
    } else if (arg == "--junit") {
      if (!value(arg, options.junit_file)) return std::nullopt;
    } else if (arg.starts_with("--junit=")) {
      options.junit_file = arg.substr(8);
    } else {
      std::fprintf(stderr, "%s: %s %s\n", kProgram, tr("unknown option", "option inconnue"), argv[index]);
      return std::nullopt;
    }
  }
  const char* missing = nullptr;
  if (options.output_dir.empty() && options.junit_file.empty()) {
    missing = tr("nothing to write: give -o DIR, --junit FILE or both",
                 "rien à écrire : donner -o DIR, --junit FICHIER ou les deux");
  } else if (options.reports.empty()) {
    missing = tr("no report given", "aucun rapport donné");
  }
  if (missing != nullptr) {
    std::fprintf(stderr, "%s: %s\n", kProgram, missing);
    return std::nullopt;
  }
  return options;
}

}  // namespace html
