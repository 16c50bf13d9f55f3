// trepgen-html: renders requirement reports as HTML pages that need neither
// a browser's XSLT nor a script, and as JUnit XML for CI systems.
//
//   trepgen-html -o DIR [--junit FILE] REPORT.req.xml ...
//   trepgen-html --junit FILE REPORT.req.xml ...
//
// The pages come from the project's own style sheets through libxslt, the
// same engine as xsltproc, so that `xsltproc testreq_report.xsl x.req.xml`
// gives the very same bytes. A report that cannot be read is named with its
// line, and the others are still rendered.
#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>
#include <libxml/xmlerror.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "trepgen-html";
constexpr const char* kStyleSheet = "testreq_report.css";
// From this many reports on, a terminal sees which one is being rendered.
constexpr std::size_t kProgressFrom = 5;

// Labels and messages follow the locale the way the converter's do: the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides.
bool french_locale() {
  // The first variable that is set and not empty decides, even when it is not French. With
  // LC_ALL=C and LANG=fr_FR.UTF-8 the output is English, while an empty LC_ALL is passed over, so
  // LANG=fr_FR.UTF-8 alone gives French. Any value starting with "fr" counts.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return std::strncmp(value, "fr", 2) == 0;
  }
  return false;
}

// Computed once, during static initialisation before main runs, so every label and message of a
// run uses the same language.
const bool kFrench = french_locale();

const char* tr(const char* english, const char* french) { return kFrench ? french : english; }

void usage_line(std::FILE* stream) {
  std::fprintf(stream, "%s: %s -o DIR [--junit FILE] REPORT.req.xml ...\n",
               tr("Usage", "Utilisation"), kProgram);
}

void print_help() {
  usage_line(stdout);
  std::printf("%s",
              tr("  -o DIR        write one HTML page per report, index.html and testreq_report.css into DIR\n"
                 "  --junit FILE  write one JUnit XML file for all the reports given\n"
                 "  --help        print this help and exit\n"
                 "  --version     print the name and version and exit\n",
                 "  -o DIR        écrit une page HTML par rapport, index.html et testreq_report.css dans DIR\n"
                 "  --junit FICHIER  écrit un fichier JUnit XML pour tous les rapports donnés\n"
                 "  --help        affiche cette aide et termine\n"
                 "  --version     affiche le nom et la version et termine\n"));
}

struct Options {
  std::string output_dir;
  std::string junit_file;
  std::vector<std::string> reports;
};

// Returns the options, or nothing after a message on a bad command line.
std::optional<Options> parse_command_line(int argc, char** argv) {
  Options options;
  bool only_files = false;
  // Options may stand anywhere among the report names, and a later -o or --junit replaces an
  // earlier one. --help and --version never reach here, because main answers them first.
  for (int index = 1; index < argc; ++index) {
    std::string_view arg = argv[index];
    // Takes the next argument as the option's value whatever it looks like, so "-o --junit" makes
    // "--junit" the directory. When no argument is left, it prints a message and fails.
    auto value = [&](std::string_view option, std::string& target) {
      if (index + 1 >= argc) {
        std::fprintf(stderr, "%s: %s %.*s\n", kProgram, tr("missing value after", "valeur manquante après"),
                     static_cast<int>(option.size()), option.data());
        return false;
      }
      target = argv[++index];
      return true;
    };
    // A lone "-" counts as a report name, and so does every argument after "--". A report whose
    // name starts with '-' can therefore still be given.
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
  // No report, or neither output asked for, fails without a message of its own. main then prints
  // the usage line and exits with 2.
  if (options.reports.empty() || (options.output_dir.empty() && options.junit_file.empty())) {
    return std::nullopt;
  }
  return options;
}

// The style sheets: beside the program in the build tree (lib/reports), in
// the installation the program belongs to (../lib/reports), under
// ZORVEXDIR, or where this build installs them.
fs::path find_style_sheets() {
  // Candidates are tried in the order they are pushed, and the first directory holding
  // testreq_report.xsl wins. A tree beside the program thus comes before an installation, the
  // environment variable and the built-in path. If /proc/self/exe cannot be read, the first two
  // candidates are skipped.
  std::vector<fs::path> candidates;
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    candidates.push_back(self.parent_path() / "lib/reports");
    candidates.push_back(self.parent_path().parent_path() / "lib/reports");
  }
  if (const char* home = std::getenv("ZORVEXDIR"); home != nullptr && *home != '\0') {
    candidates.push_back(fs::path(home) / "lib/reports");
  }
  candidates.push_back(TREPGEN_INSTALLED_REPORTS);
  for (const fs::path& candidate : candidates) {
    if (fs::is_regular_file(candidate / "testreq_report.xsl", error)) return candidate;
  }
  // An empty path tells run that no candidate held the style sheets.
  return {};
}

// The first problem libxml2 reports while a document is read.
struct ReadError {
  bool seen = false;
  int line = 0;
  std::string message;
};

// The handler installed in read_report receives no pointer to the caller's record, so it writes
// through this one. It is set only while one report is being read.
ReadError* current_read_error = nullptr;

// libxml2 2.12 made the error of the handler const.
#if LIBXML_VERSION >= 21200
using ErrorArgument = const xmlError*;
#else
using ErrorArgument = xmlErrorPtr;
#endif

void record_error(void*, ErrorArgument error) {
  // Only the first error is kept. Later ones are ignored, and so are any that arrive while no read
  // is going on.
  if (current_read_error == nullptr || current_read_error->seen || error == nullptr) return;
  current_read_error->seen = true;
  current_read_error->line = error->line;
  current_read_error->message = tr("not well-formed: ", "XML mal formé : ");
  if (error->message != nullptr) current_read_error->message += error->message;
  // Trailing newlines and blanks are trimmed so that the text fits in "file:line: message" and in
  // an index attribute.
  while (!current_read_error->message.empty() &&
         (current_read_error->message.back() == '\n' || current_read_error->message.back() == ' ')) {
    current_read_error->message.pop_back();
  }
}

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

struct StyleFree {
  void operator()(xsltStylesheet* style) const { xsltFreeStylesheet(style); }
};
using Style = std::unique_ptr<xsltStylesheet, StyleFree>;

// Reads a report with the options xsltproc reads it with; on failure
// `error` tells why.
Doc read_report(const std::string& file, ReadError& error) {
  // A file that cannot be opened is not a question of XML.
  if (std::FILE* probe = std::fopen(file.c_str(), "rb"); probe != nullptr) {
    // Only probes whether opening works, so that an unreadable file is reported with the system's
    // reason from errno rather than as bad XML.
    std::fclose(probe);
  } else {
    error.seen = true;
    error.message = std::string(tr("cannot be read: ", "illisible : ")) + std::strerror(errno);
    return nullptr;
  }
  current_read_error = &error;
  // The handler is installed just around the read and removed after it, so errors from loading
  // style sheets or transforming never land in this report's record.
  xmlSetStructuredErrorFunc(nullptr, record_error);
  // XML_PARSE_NONET is added to the options xsltproc uses, so nothing is fetched from the network
  // while a report is read.
  Doc doc(xmlReadFile(file.c_str(), nullptr, XSLT_PARSE_OPTIONS | XML_PARSE_NONET));
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  current_read_error = nullptr;
  if (doc && !error.seen) {
    xmlNode* root = xmlDocGetRootElement(doc.get());
    // A well-formed document is still refused unless its root element is named RUN. The error line
    // is that of the root, or 0 when there is no root.
    if (root == nullptr || xmlStrcmp(root->name, BAD_CAST "RUN") != 0) {
      error.seen = true;
      error.line = root != nullptr ? static_cast<int>(xmlGetLineNo(root)) : 0;
      error.message = tr("not a requirement report (its root element is not RUN)",
                         "pas un rapport d'exigences (son élément racine n'est pas RUN)");
      doc.reset();
    }
  } else if (!doc && !error.seen) {
    // libxml2 returned no document and reported nothing, so a generic reason is set and a missing
    // document never comes without a message.
    error.seen = true;
    error.message = tr("cannot be read", "illisible");
  }
  // A document that parsed despite a recoverable error is dropped as well, so a returned document
  // met no problem at all.
  if (error.seen) doc.reset();
  return doc;
}

Style load_style(const fs::path& file) {
  // A sheet that fails to load is named on stderr and comes back null; run turns that into exit
  // status 2.
  Style style(xsltParseStylesheetFile(BAD_CAST file.c_str()));
  if (!style) std::fprintf(stderr, "%s: %s %s\n", kProgram, tr("cannot load", "impossible de charger"), file.c_str());
  return style;
}

// The page of a report: its name without .req.xml (or .xml), made unique.
std::string page_name(const std::string& report, std::set<std::string>& taken) {
  std::string base = fs::path(report).filename().string();
  // "out/run.req.xml" gives "run", and a second "other/run.req.xml" then gives "run-2.html". A
  // suffix equal to the whole name is not removed: ".xml" becomes ".xml.html", while ".req.xml"
  // loses only ".xml" and gives ".req.html".
  for (std::string_view suffix : {".req.xml", ".xml"}) {
    if (base.size() > suffix.size() && base.ends_with(suffix)) {
      base.resize(base.size() - suffix.size());
      break;
    }
  }
  // A path ending in a separator has an empty file name, and its page becomes report.html.
  if (base.empty()) base = "report";
  std::string name = base + ".html";
  // run seeds taken with index.html and the style sheet's name. A report named index.req.xml
  // therefore becomes index-2.html and cannot overwrite the index.
  for (int number = 2; taken.count(name) != 0; ++number) name = base + "-" + std::to_string(number) + ".html";
  taken.insert(name);
  return name;
}

// Writes the result of a transformation through a temporary file, so that
// a page is either complete or absent.
bool save_result(xmlDoc* result, xsltStylesheet* style, const fs::path& target) {
  // The temporary sits in the same directory as the target, so the rename replaces the page in one
  // step, and an older page stays intact until then.
  fs::path temporary = target;
  temporary += ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  // A failed open or a failed libxslt write clears ok; a failing close also clears it, for example
  // when buffered data cannot be flushed.
  bool ok = file != nullptr && xsltSaveResultToFile(file, result, style) >= 0;
  if (file != nullptr && std::fclose(file) != 0) ok = false;
  std::error_code error;
  if (ok) fs::rename(temporary, target, error);
  // On any failure the temporary is removed and the target is named. When errno holds no code, EIO
  // is reported instead.
  if (!ok || error) {
    fs::remove(temporary, error);
    std::fprintf(stderr, "%s: %s %s: %s\n", kProgram, tr("cannot write", "impossible d'écrire"),
                 target.c_str(), std::strerror(errno != 0 ? errno : EIO));
    return false;
  }
  return true;
}

// A document() address for a file: an absolute file: URI, escaped.
std::string file_uri(const std::string& file) {
  std::error_code error;
  fs::path absolute = fs::absolute(file, error);
  xmlChar* escaped = xmlURIEscapeStr(BAD_CAST absolute.c_str(), BAD_CAST "/");
  std::string uri = std::string("file://") + reinterpret_cast<const char*>(escaped);
  xmlFree(escaped);
  return uri;
}

// One JUnit document for every report: the testsuites of each, with the
// counts added up.
class JUnitCollector {
 public:
  // doc_ owns the whole tree; root_ only points into it and is never freed on its own.
  JUnitCollector() : doc_(xmlNewDoc(BAD_CAST "1.0")) {
    root_ = xmlNewNode(nullptr, BAD_CAST "testsuites");
    xmlDocSetRootElement(doc_.get(), root_);
  }

  void add(xmlDoc* junit) {
    // Each element child of the result's root is deep-copied into doc_, so the result can be freed
    // right after; text nodes such as indentation are skipped. The totals come from the root's
    // tests and failures attributes, not from counting the copied suites.
    xmlNode* suites = xmlDocGetRootElement(junit);
    if (suites == nullptr) return;
    tests_ += count(suites, "tests");
    failures_ += count(suites, "failures");
    for (xmlNode* child = suites->children; child != nullptr; child = child->next) {
      if (child->type == XML_ELEMENT_NODE) xmlAddChild(root_, xmlDocCopyNode(child, doc_.get(), 1));
    }
  }

  bool save(const std::string& file) {
    // The totals attributes are set only here, so they reflect the adds made before this call.
    xmlSetProp(root_, BAD_CAST "name", BAD_CAST "trepgen");
    xmlSetProp(root_, BAD_CAST "tests", BAD_CAST std::to_string(tests_).c_str());
    xmlSetProp(root_, BAD_CAST "failures", BAD_CAST std::to_string(failures_).c_str());
    xmlSetProp(root_, BAD_CAST "errors", BAD_CAST "0");
    // Written directly with indentation and UTF-8, not through the temporary file that pages use,
    // so a failed write can leave a partial file.
    if (xmlSaveFormatFileEnc(file.c_str(), doc_.get(), "UTF-8", 1) < 0) {
      std::fprintf(stderr, "%s: %s %s: %s\n", kProgram, tr("cannot write", "impossible d'écrire"), file.c_str(),
                   std::strerror(errno != 0 ? errno : EIO));
      return false;
    }
    return true;
  }

 private:
  static long count(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    // A missing attribute counts 0, as does text that does not start with a number, because strtol
    // then yields 0; "12abc" counts 12.
    long number = value != nullptr ? std::strtol(reinterpret_cast<const char*>(value), nullptr, 10) : 0;
    xmlFree(value);
    return number;
  }

  Doc doc_;
  xmlNode* root_;
  long tests_ = 0;
  long failures_ = 0;
};

class Progress {
 public:
  // Progress is shown only for 5 reports or more and only when stderr is a terminal, so pipes and
  // logs never receive control sequences.
  explicit Progress(std::size_t total) : total_(total), shown_(total >= kProgressFrom && isatty(STDERR_FILENO)) {}
  ~Progress() {
    // Ends the progress line, so the shell prompt starts on a fresh one.
    if (shown_ && drawn_) std::fputc('\n', stderr);
  }
  void step(std::size_t number, const std::string& report) {
    if (!shown_) return;
    // "\r\033[K" returns to the start of the line and clears it, so each step overwrites the one
    // before.
    std::fprintf(stderr, "\r\033[K%s %zu/%zu %s", tr("rendering", "rendu"), number, total_, report.c_str());
    std::fflush(stderr);
    drawn_ = true;
  }
  // A message goes on a line of its own, not after the progress line.
  void before_message() {
    // Clearing the drawn progress lets the message start at the first column; the next step draws
    // the progress again below it.
    if (shown_ && drawn_) std::fputs("\r\033[K", stderr);
  }

 private:
  std::size_t total_;
  bool shown_;
  bool drawn_ = false;
};

int run(const Options& options) {
  fs::path sheets = find_style_sheets();
  if (sheets.empty()) {
    std::fprintf(stderr, "%s: %s\n", kProgram,
                 tr("style sheets not found (testreq_report.xsl); set ZORVEXDIR to the installation",
                    "feuilles de style introuvables (testreq_report.xsl) ; définir ZORVEXDIR"));
    // Status 2 marks a setup problem: no style sheets, a sheet that does not load, or a bad
    // command line. Status 1 marks a report or output that could not be handled.
    return 2;
  }
  const bool pages = !options.output_dir.empty();
  const bool junit = !options.junit_file.empty();
  Style report_style, index_style, junit_style;
  if (pages) {
    report_style = load_style(sheets / "testreq_report.xsl");
    index_style = load_style(sheets / "testreq_index.xsl");
    if (!report_style || !index_style) return 2;
    std::error_code error;
    fs::create_directories(options.output_dir, error);
    // The stylesheet is copied on every run, replacing any older copy, because each page links
    // testreq_report.css beside it.
    fs::copy_file(sheets / kStyleSheet, fs::path(options.output_dir) / kStyleSheet,
                  fs::copy_options::overwrite_existing, error);
    if (error) {
      std::fprintf(stderr, "%s: %s %s: %s\n", kProgram, tr("cannot write", "impossible d'écrire"),
                   (fs::path(options.output_dir) / kStyleSheet).c_str(), error.message().c_str());
      return 1;
    }
  }
  if (junit) {
    junit_style = load_style(sheets / "testreq_junit.xsl");
    if (!junit_style) return 2;
  }

  // XSLT parameters are XPath expressions, so the language goes in as a quoted string literal:
  // 'fr' or 'en'.
  const std::string lang = kFrench ? "'fr'" : "'en'";
  // libxslt reads name/value pairs until a null entry.
  const char* params[] = {"lang", lang.c_str(), nullptr};
  std::set<std::string> taken{"index.html", kStyleSheet};
  // This small REPORTS document lists every report; after the loop the index style sheet turns it
  // into index.html.
  Doc list(xmlNewDoc(BAD_CAST "1.0"));
  xmlNode* list_root = xmlNewNode(nullptr, BAD_CAST "REPORTS");
  xmlDocSetRootElement(list.get(), list_root);
  JUnitCollector collector;
  bool all_ok = true;
  Progress progress(options.reports.size());

  for (std::size_t index = 0; index < options.reports.size(); ++index) {
    const std::string& report = options.reports[index];
    progress.step(index + 1, report);
    // The entry is made before reading, so every report given, readable or not, appears in the
    // index in command-line order.
    xmlNode* entry = xmlNewChild(list_root, nullptr, BAD_CAST "REPORT", nullptr);
    xmlSetProp(entry, BAD_CAST "FILE", BAD_CAST file_uri(report).c_str());
    ReadError error;
    Doc doc = read_report(report, error);
    if (!doc) {
      progress.before_message();
      if (error.line > 0) {
        std::fprintf(stderr, "%s: %s:%d: %s\n", kProgram, report.c_str(), error.line, error.message.c_str());
      } else {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, report.c_str(), error.message.c_str());
      }
      std::string reason = error.line > 0 ? std::to_string(error.line) + ": " + error.message : error.message;
      // A report that was not read keeps its path as given in FILE. ERROR carries "line: message",
      // or only the message when no line is known.
      xmlSetProp(entry, BAD_CAST "FILE", BAD_CAST report.c_str());
      xmlSetProp(entry, BAD_CAST "ERROR", BAD_CAST reason.c_str());
      all_ok = false;
      // The failure is counted, and the remaining reports are still rendered.
      continue;
    }
    if (pages) {
      std::string page = page_name(report, taken);
      // The index links the page: a '#', '%' or blank in its name must not
      // read as part of an address.
      xmlChar* address = xmlURIEscapeStr(BAD_CAST page.c_str(), BAD_CAST "");
      xmlSetProp(entry, BAD_CAST "PAGE", address);
      xmlFree(address);
      // The page receives the same lang parameter as the index, so both share one language.
      Doc result(xsltApplyStylesheet(report_style.get(), doc.get(), params));
      if (!result || !save_result(result.get(), report_style.get(), fs::path(options.output_dir) / page)) {
        progress.before_message();
        // save_result prints its own message, so only a failed transformation is reported here.
        if (!result) std::fprintf(stderr, "%s: %s: %s\n", kProgram, report.c_str(), tr("not rendered", "non rendu"));
        all_ok = false;
      }
    }
    if (junit) {
      // The JUnit sheet gets no parameters, and a report is still added to JUnit when its page
      // failed.
      Doc result(xsltApplyStylesheet(junit_style.get(), doc.get(), nullptr));
      if (result) {
        collector.add(result.get());
      } else {
        all_ok = false;
      }
    }
  }

  if (pages) {
    // The index is rendered from list even when reports failed, so their errors appear in it.
    Doc index(xsltApplyStylesheet(index_style.get(), list.get(), params));
    if (!index || !save_result(index.get(), index_style.get(), fs::path(options.output_dir) / "index.html")) {
      all_ok = false;
    }
  }
  // Saved once after every report. With no report read, it holds an empty testsuites element with
  // zero totals.
  if (junit && !collector.save(options.junit_file)) all_ok = false;
  return all_ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (int index = 1; index < argc; ++index) {
    // --help and --version win wherever they stand, even among reports or after "--", before any
    // other argument is checked.
    if (std::strcmp(argv[index], "--help") == 0) {
      print_help();
      return 0;
    }
    if (std::strcmp(argv[index], "--version") == 0) {
      std::printf("%s %s\n", kProgram, TREPGEN_VERSION);
      return 0;
    }
  }
  std::optional<Options> options = parse_command_line(argc, argv);
  if (!options) {
    usage_line(stderr);
    return 2;
  }
  // libxml2 is set up and EXSLT functions are registered for the style sheets before run. The
  // library globals are freed only after run returns and every Doc and Style it made is gone.
  xmlInitParser();
  exsltRegisterAll();
  int status = run(*options);
  xsltCleanupGlobals();
  xmlCleanupParser();
  return status;
}
