/*
 * Drives one run. It finds and loads the style sheets before transformations are confined, creates
 * the output directory and copies the CSS there. It then handles each report in order: the report
 * gets an entry in an in-memory REPORTS document, is parsed once, and that single parse feeds its
 * page, its copy in the entry and its JUnit result. A report that cannot be read gets a
 * placeholder page and an ERROR attribute instead. The index is rendered from the REPORTS document
 * last, and the JUnit file is saved after it.
 */
#include "html/render_run.h"

#include <libxml/uri.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

#include "html/junit_collector.h"
#include "html/messages.h"
#include "html/output_file.h"
#include "html/progress.h"
#include "html/report_names.h"
#include "html/style_sheets.h"
#include "html/unreadable_page.h"
#include "html/xml_documents.h"

namespace fs = std::filesystem;

namespace html {
namespace {

constexpr const char* kStyleSheet = "testreq_report.css";

// Every file goes through OutputFile; && stops at the first failing step, and that step has
// already printed its message.
bool write_file(const fs::path& target, const std::string& bytes) {
  OutputFile output(target);
  return output.open() && output.write(bytes) && output.commit();
}

// When the result cannot be turned into bytes, the target is named on stderr and nothing is
// written.
bool save_result(xmlDoc* result, xsltStylesheet* style, const fs::path& target) {
  std::string bytes;
  if (!result_bytes(result, style, bytes)) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, target.c_str(), tr("not rendered", "non rendu"));
    return false;
  }
  return write_file(target, bytes);
}

// A source that failed to open or to read leaves good() false without eof() and is reported; a
// complete read ends with eof set.
bool copy_style_sheet(const fs::path& sheets, const fs::path& output_dir) {
  std::ifstream source(sheets / kStyleSheet, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  if (!source.good() && !source.eof()) {
    std::fprintf(stderr, "%s: %s %s\n", kProgram, tr("cannot load", "impossible de charger"),
                 (sheets / kStyleSheet).c_str());
    return false;
  }
  return write_file(output_dir / kStyleSheet, bytes);
}

// The page's file name as an address relative to the index: a '#', '%' or
// blank in it must not read as part of an address.
std::string page_address(const std::string& page) {
  // An empty list of extra characters to keep, so the file name is escaped as fully as libxml2
  // does it.
  xmlChar* escaped = xmlURIEscapeStr(BAD_CAST page.c_str(), BAD_CAST "");
  std::string address = reinterpret_cast<const char*>(escaped);
  xmlFree(escaped);
  return address;
}

}  // namespace

int render_run(const Options& options) {
  fs::path sheets = find_style_sheets();
  // Returns 2 before anything is written.
  if (sheets.empty()) {
    std::fprintf(stderr, "%s: %s\n", kProgram,
                 tr("style sheets not found (testreq_report.xsl); set ZORVEXDIR to the installation",
                    "feuilles de style introuvables (testreq_report.xsl) ; définir ZORVEXDIR"));
    return 2;
  }
  // Must come before the first OutputFile::open so that no output can replace a report.
  set_input_files(options.reports);
  const bool pages = !options.output_dir.empty();
  const bool junit = !options.junit_file.empty();
  Style report_style, index_style, junit_style;
  bool all_ok = true;
  const fs::path output_dir(options.output_dir);
  if (pages) {
    report_style = load_style(sheets / "testreq_report.xsl");
    index_style = load_style(sheets / "testreq_index.xsl");
    // All sheets are parsed before TransformsConfined takes effect, and a missing sheet stops the
    // run before any file is written.
    if (!report_style || !index_style) return 2;
    std::error_code error;
    fs::create_directories(output_dir, error);
    if (error) {
      std::fprintf(stderr, "%s: %s %s: %s\n", kProgram, tr("cannot write", "impossible d'écrire"),
                   output_dir.c_str(), error.message().c_str());
      return 1;
    }
    // A failed CSS copy does not stop the run; it only makes the exit status 1.
    if (!copy_style_sheet(sheets, output_dir)) all_ok = false;
  }
  if (junit) {
    junit_style = load_style(sheets / "testreq_junit.xsl");
    if (!junit_style) return 2;
  }

  // Until render_run returns, every transformation is barred from files, directories and the
  // network.
  const TransformsConfined confined;
  // The parameter is an XPath expression, hence the quotes around the value.
  const std::string lang = french() ? "'fr'" : "'en'";
  const char* page_params[] = {"lang", lang.c_str(), nullptr};
  // "index.html" and the CSS name are reserved so that no report page takes either of them.
  const std::vector<ReportPlace> places = place_reports(options.reports, {"index.html", kStyleSheet});
  Doc list(xmlNewDoc(BAD_CAST "1.0"));
  xmlNode* list_root = xmlNewNode(nullptr, BAD_CAST "REPORTS");
  xmlDocSetRootElement(list.get(), list_root);
  JUnitCollector collector;
  Progress progress(places.size());

  for (std::size_t index = 0; index < places.size(); ++index) {
    const ReportPlace& place = places[index];
    progress.step(index + 1, place.file);
    // The entry is made before reading, so an unreadable report still has a row in the index.
    xmlNode* entry = xmlNewChild(list_root, nullptr, BAD_CAST "REPORT", nullptr);
    xmlSetProp(entry, BAD_CAST "FILE", BAD_CAST place.file.c_str());
    xmlSetProp(entry, BAD_CAST "LABEL", BAD_CAST place.label.c_str());
    if (pages) {
      // PAGE holds the escaped address for links; PAGE_NAME holds the raw name to show.
      xmlSetProp(entry, BAD_CAST "PAGE", BAD_CAST page_address(place.page).c_str());
      xmlSetProp(entry, BAD_CAST "PAGE_NAME", BAD_CAST place.page.c_str());
    }
    ReadError error;
    Doc doc = read_report(place.file, error);
    if (!doc) {
      progress.before_message();
      if (error.line > 0) {
        std::fprintf(stderr, "%s: %s:%d: %s\n", kProgram, place.file.c_str(), error.line, error.message.c_str());
      } else {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, place.file.c_str(), error.message.c_str());
      }
      // "12: message" when the parser gave a line, the message alone otherwise.
      const std::string reason = error.line > 0 ? std::to_string(error.line) + ": " + error.message : error.message;
      xmlSetProp(entry, BAD_CAST "ERROR", BAD_CAST reason.c_str());
      // Whatever page an earlier run made of this report must not stay.
      const std::string where = error.line > 0 ? tr("line ", "ligne ") + reason : reason;
      // If even the placeholder cannot be written, PAGE is removed so the index does not link to a
      // missing or stale page.
      if (pages && !write_file(output_dir / place.page, unreadable_page(place.file, where))) {
        xmlUnsetProp(entry, BAD_CAST "PAGE");
      }
      if (junit) {
        collector.add_error(place.label, place.file, where);
      }
      all_ok = false;
      continue;
    }
    if (pages) {
      Doc result(xsltApplyStylesheet(report_style.get(), doc.get(), page_params));
      if (!result || !save_result(result.get(), report_style.get(), output_dir / place.page)) {
        progress.before_message();
        if (!result) {
          std::fprintf(stderr, "%s: %s: %s\n", kProgram, place.file.c_str(), tr("not rendered", "non rendu"));
        }
        all_ok = false;
      }
      // The index states the facts of this very reading of the report.
      xmlAddChild(entry, xmlDocCopyNode(xmlDocGetRootElement(doc.get()), list.get(), 1));
    }
    if (junit) {
      // A string parameter, not an XPath literal, which could not hold a
      // label with both kinds of quote.
      xsltTransformContext* context = xsltNewTransformContext(junit_style.get(), doc.get());
      // Keeps the label as a string value, whatever quotes it contains.
      xsltQuoteOneUserParam(context, BAD_CAST "report", BAD_CAST place.label.c_str());
      Doc result(xsltApplyStylesheetUser(junit_style.get(), doc.get(), nullptr, nullptr, nullptr, context));
      // The context must be freed here, whether or not the transform succeeded.
      xsltFreeTransformContext(context);
      if (result) {
        collector.add(result.get());
      } else {
        all_ok = false;
      }
    }
  }

  if (pages) {
    // The index uses the same language parameter as the pages.
    Doc index(xsltApplyStylesheet(index_style.get(), list.get(), page_params));
    if (!index || !save_result(index.get(), index_style.get(), output_dir / "index.html")) all_ok = false;
  }
  if (junit && !collector.save(options.junit_file)) all_ok = false;
  // Only 0 or 1 are returned from here on; 2 is returned only in the early exits above.
  return all_ok ? 0 : 1;
}

}  // namespace html
