/*
 * Parses the command line into Options and prints the usage line and the help, with every message
 * given in English and French through tr. Arguments are read left to right: plain arguments, "-",
 * and everything after "--" go to reports, while -o and --junit take a value either attached or as
 * the next argument. After the scan the rules of the chosen mode are checked: --merge needs an
 * output directory, no JUnit file, and at least one page directory; otherwise there must be
 * something to write and at least one report. Each error prints one line to stderr and yields
 * nullopt.
 */
#include "html/command_line.h"

#include <string_view>

#include "html/messages.h"

namespace html {

// The stream is a parameter so that help, on stdout, and error paths can share the same line.
void usage_line(std::FILE* stream) {
  std::fprintf(stream, "%s: %s -o DIR [--junit FILE] REPORT.req.xml ... | -o DIR --merge PAGE_DIR ...\n",
               tr("Usage", "Utilisation"), kProgram);
}

void print_help() {
  usage_line(stdout);
  std::printf("%s",
              tr("  -o DIR        write each report's pages and summary, index.html and testreq_report.css into DIR\n"
                 "  --junit FILE  write one JUnit XML file for all the reports given\n"
                 "  --merge       read no report: build DIR/index.html from the summaries in the PAGE_DIRs\n"
                 "  --            the arguments that follow are reports, even when they begin with '-'\n"
                 "  --help        print this help and exit\n"
                 "  --version     print the name and version and exit\n",
                 "  -o DIR        écrit les pages et le résumé de chaque rapport, index.html et testreq_report.css dans DIR\n"
                 "  --junit FICHIER  écrit un fichier JUnit XML pour tous les rapports donnés\n"
                 "  --merge       ne lit aucun rapport : fait DIR/index.html des résumés des RÉP_PAGES\n"
                 "  --            les arguments qui suivent sont des rapports, même s'ils commencent par '-'\n"
                 "  --help        affiche cette aide et termine\n"
                 "  --version     affiche le nom et la version et termine\n"));
}

std::optional<Options> parse_command_line(int argc, char** argv) {
  Options options;
  bool only_files = false;
  for (int index = 1; index < argc; ++index) {
    std::string_view arg = argv[index];
    // Consumes the next argument by advancing index, so the loop does not read it again; an option
    // given last fails with a message naming it.
    auto value = [&](std::string_view option, std::string& target) {
      if (index + 1 >= argc) {
        std::fprintf(stderr, "%s: %s %.*s\n", kProgram, tr("missing value after", "valeur manquante après"),
                     static_cast<int>(option.size()), option.data());
        return false;
      }
      target = argv[++index];
      return true;
    };
    // only_files is checked first, so a second "--" after the first one is taken as a report.
    if (only_files || arg == "-" || !arg.starts_with("-")) {
      options.reports.emplace_back(arg);
    } else if (arg == "--") {
      only_files = true;
    } else if (arg == "-o") {
      if (!value(arg, options.output_dir)) return std::nullopt;
    } else if (arg.starts_with("-o")) {
      options.output_dir = arg.substr(2);
    } else if (arg == "--merge") {
      options.merge = true;
    } else if (arg == "--junit") {
      if (!value(arg, options.junit_file)) return std::nullopt;
    } else if (arg.starts_with("--junit=")) {
      options.junit_file = arg.substr(8);
    } else {
      std::fprintf(stderr, "%s: %s %s\n", kProgram, tr("unknown option", "option inconnue"), argv[index]);
      return std::nullopt;
    }
  }
  // Returns nullopt so that each check below can return its result directly.
  auto refuse = [](const char* english, const char* french_text) {
    std::fprintf(stderr, "%s: %s\n", kProgram, tr(english, french_text));
    return std::nullopt;
  };
  // In merge mode the collected reports are the page directories.
  if (options.merge) {
    if (options.output_dir.empty()) return refuse("--merge needs -o DIR", "--merge demande -o DIR");
    if (!options.junit_file.empty()) {
      return refuse("--merge reads no report and writes no JUnit file", "--merge ne lit aucun rapport ni n'écrit de JUnit");
    }
    if (options.reports.empty()) return refuse("no page directory given", "aucun répertoire de pages donné");
    return options;
  }
  if (options.output_dir.empty() && options.junit_file.empty()) {
    return refuse("nothing to write: give -o DIR, --junit FILE or both",
                  "rien à écrire : donner -o DIR, --junit FICHIER ou les deux");
  }
  if (options.reports.empty()) return refuse("no report given", "aucun rapport donné");
  return options;
}

}  // namespace html
