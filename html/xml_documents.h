#pragma once
// Reading reports and style sheets and writing results with libxml2 and
// libxslt, each document owned by a smart pointer.

#include <libxml/tree.h>
#include <libxslt/xsltInternals.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace html {

// The first problem met while a report is read.
struct ReadError {
  bool seen = false;
  int line = 0;
  std::string message;
};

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
Doc read_report(const std::string& file, ReadError& error);

// Writes the result of a transformation so that a page is either complete
// or absent; a failure is said on standard error.
bool save_result(xmlDoc* result, xsltStylesheet* style, const std::filesystem::path& target);

// A document() address for a file: an absolute file: URI, escaped.
std::string file_uri(const std::string& file);

// The page of a report: its name without .req.xml (or .xml), made unique
// among `taken`.
std::string page_name(const std::string& report, std::set<std::string>& taken);

}  // namespace html
