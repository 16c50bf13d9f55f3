#include "companion/command_line.h"

#include <string_view>
#include <utility>

#include "web/messages.h"

namespace html {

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
                 "  --requirements FILE  set the campaign against the requirement list FILE (CSV, .reqif, .reqifz)\n"
                 "  --requirement-column NAME  the list's column (CSV) or attribute (ReqIF) of identifiers\n"
                 "  --fail-on LISTS  status 3 when one of these lists is not empty: missing,failing,unknown\n"
                 "  --baseline DIR  show what changed since the campaign whose pages are in DIR\n"
                 "  --            the arguments that follow are reports, even when they begin with '-'\n"
                 "  --help        print this help and exit\n"
                 "  --version     print the name and version and exit\n",
                 "  -o DIR        écrit les pages et le résumé de chaque rapport, index.html et testreq_report.css dans DIR\n"
                 "  --junit FICHIER  écrit un fichier JUnit XML pour tous les rapports donnés\n"
                 "  --merge       ne lit aucun rapport : fait DIR/index.html des résumés des RÉP_PAGES\n"
                 "  --requirements FICHIER  confronte la campagne à la liste d'exigences FICHIER (CSV, .reqif, .reqifz)\n"
                 "  --requirement-column NOM  la colonne (CSV) ou l'attribut (ReqIF) des identifiants\n"
                 "  --fail-on LISTES  statut 3 si l'une de ces listes n'est pas vide : missing,failing,unknown\n"
                 "  --baseline RÉP  montre ce qui a changé depuis la campagne dont les pages sont dans RÉP\n"
                 "  --            les arguments qui suivent sont des rapports, même s'ils commencent par '-'\n"
                 "  --help        affiche cette aide et termine\n"
                 "  --version     affiche le nom et la version et termine\n"));
}

namespace {

// The field an option that takes a value fills ("--name VALUE" or
// "--name=VALUE"), and the length of its name; null for another argument.
std::string* valued_option(std::string_view arg, Options& options, std::size_t& name_length) {
  const std::pair<std::string_view, std::string*> table[] = {
      {"--requirements", &options.requirements_file},
      {"--requirement-column", &options.requirement_column},
      {"--fail-on", &options.fail_on},
      {"--baseline", &options.baseline_dir},
  };
  for (const auto& [name, field] : table) {
    if (arg == name || (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=')) {
      name_length = name.size();
      return field;
    }
  }
  return nullptr;
}

}  // namespace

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
    } else if (arg == "--merge") {
      options.merge = true;
    } else if (arg == "--junit") {
      if (!value(arg, options.junit_file)) return std::nullopt;
    } else if (arg.starts_with("--junit=")) {
      options.junit_file = arg.substr(8);
    } else if (std::size_t name_length = 0; std::string* field = valued_option(arg, options, name_length)) {
      if (arg.size() > name_length) {
        *field = arg.substr(name_length + 1);
      } else if (!value(arg, *field)) {
        return std::nullopt;
      }
    } else {
      std::fprintf(stderr, "%s: %s %s\n", kProgram, tr("unknown option", "option inconnue"), argv[index]);
      return std::nullopt;
    }
  }
  auto refuse = [](const char* english, const char* french_text) {
    std::fprintf(stderr, "%s: %s\n", kProgram, tr(english, french_text));
    return std::nullopt;
  };
  if (options.output_dir.empty() &&
      (!options.requirements_file.empty() || !options.baseline_dir.empty() || !options.fail_on.empty())) {
    return refuse("--requirements, --baseline and --fail-on need -o DIR (the index)",
                  "--requirements, --baseline et --fail-on demandent -o DIR (l'index)");
  }
  if (!options.requirement_column.empty() && options.requirements_file.empty()) {
    return refuse("--requirement-column needs --requirements FILE", "--requirement-column demande --requirements FICHIER");
  }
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
