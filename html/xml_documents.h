#pragma once
// Reading reports and style sheets and writing results with libxml2 and
// libxslt, each document owned by a smart pointer.

#include <libxml/tree.h>
#include <libxslt/xsltInternals.h>

#include <filesystem>
#include <memory>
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

// The options every report is read with: no entity substituted, no DTD or
// external subset loaded, no network, libxml2's size limits kept.
inline constexpr int kReportParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA;

// Reads a report from the file opened here (libxml2's loader never sees
// it). A report that declares a document type is refused at that point,
// before any of its entities is read: reports have none, and every attack
// through entities starts there. On failure `error` tells why.
Doc read_report(const std::string& file, ReadError& error);

// The result of a transformation as bytes, for OutputFile.
bool result_bytes(xmlDoc* result, xsltStylesheet* style, std::string& bytes);

}  // namespace html
