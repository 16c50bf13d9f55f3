#include "html/render_run.h"

#include <libxml/uri.h>
#include <libxslt/transform.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "html/junit_collector.h"
#include "html/messages.h"
#include "html/progress.h"
#include "html/style_sheets.h"
#include "html/xml_documents.h"

namespace fs = std::filesystem;

namespace html {
namespace {

constexpr const char* kStyleSheet = "testreq_report.css";

}  // namespace

int render_run(const Options& options) {
  fs::path sheets = find_style_sheets();
  if (sheets.empty()) {
    std::fprintf(stderr, "%s: %s\n", kProgram,
                 tr("style sheets not found (testreq_report.xsl); set ZORVEXDIR to the installation",
                    "feuilles de style introuvables (testreq_report.xsl) ; définir ZORVEXDIR"));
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

  const std::string lang = french() ? "'fr'" : "'en'";
  const char* params[] = {"lang", lang.c_str(), nullptr};
  std::set<std::string> taken{"index.html", kStyleSheet};
  Doc list(xmlNewDoc(BAD_CAST "1.0"));
  xmlNode* list_root = xmlNewNode(nullptr, BAD_CAST "REPORTS");
  xmlDocSetRootElement(list.get(), list_root);
  JUnitCollector collector;
  bool all_ok = true;
  Progress progress(options.reports.size());

  for (std::size_t index = 0; index < options.reports.size(); ++index) {
    const std::string& report = options.reports[index];
    progress.step(index + 1, report);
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
      xmlSetProp(entry, BAD_CAST "FILE", BAD_CAST report.c_str());
      xmlSetProp(entry, BAD_CAST "ERROR", BAD_CAST reason.c_str());
      all_ok = false;
      continue;
    }
    if (pages) {
      std::string page = page_name(report, taken);
      // The index links the page: a '#', '%' or blank in its name must not
      // read as part of an address.
      xmlChar* address = xmlURIEscapeStr(BAD_CAST page.c_str(), BAD_CAST "");
      xmlSetProp(entry, BAD_CAST "PAGE", address);
      xmlFree(address);
      Doc result(xsltApplyStylesheet(report_style.get(), doc.get(), params));
      if (!result || !save_result(result.get(), report_style.get(), fs::path(options.output_dir) / page)) {
        progress.before_message();
        if (!result) std::fprintf(stderr, "%s: %s: %s\n", kProgram, report.c_str(), tr("not rendered", "non rendu"));
        all_ok = false;
      }
    }
    if (junit) {
      Doc result(xsltApplyStylesheet(junit_style.get(), doc.get(), nullptr));
      if (result) {
        collector.add(result.get());
      } else {
        all_ok = false;
      }
    }
  }

  if (pages) {
    Doc index(xsltApplyStylesheet(index_style.get(), list.get(), params));
    if (!index || !save_result(index.get(), index_style.get(), fs::path(options.output_dir) / "index.html")) {
      all_ok = false;
    }
  }
  if (junit && !collector.save(options.junit_file)) all_ok = false;
  return all_ok ? 0 : 1;
}

}  // namespace html
