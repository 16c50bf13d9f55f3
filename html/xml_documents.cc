#include "html/xml_documents.h"

#include <libxml/parser.h>
#include <libxml/uri.h>
#include <libxml/xmlerror.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "html/messages.h"

namespace fs = std::filesystem;

namespace html {
namespace {

ReadError* current_read_error = nullptr;

// libxml2 2.12 made the error of the handler const.
#if LIBXML_VERSION >= 21200
using ErrorArgument = const xmlError*;
#else
using ErrorArgument = xmlErrorPtr;
#endif

void record_error(void*, ErrorArgument error) {
  if (current_read_error == nullptr || current_read_error->seen || error == nullptr) return;
  current_read_error->seen = true;
  current_read_error->line = error->line;
  current_read_error->message = tr("not well-formed: ", "XML mal formé : ");
  if (error->message != nullptr) current_read_error->message += error->message;
  while (!current_read_error->message.empty() &&
         (current_read_error->message.back() == '\n' || current_read_error->message.back() == ' ')) {
    current_read_error->message.pop_back();
  }
}

}  // namespace

Doc read_report(const std::string& file, ReadError& error) {
  // A file that cannot be opened is not a question of XML.
  if (std::FILE* probe = std::fopen(file.c_str(), "rb"); probe != nullptr) {
    std::fclose(probe);
  } else {
    error.seen = true;
    error.message = std::string(tr("cannot be read: ", "illisible : ")) + std::strerror(errno);
    return nullptr;
  }
  current_read_error = &error;
  xmlSetStructuredErrorFunc(nullptr, record_error);
  Doc doc(xmlReadFile(file.c_str(), nullptr, XSLT_PARSE_OPTIONS | XML_PARSE_NONET));
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  current_read_error = nullptr;
  if (doc && !error.seen) {
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (root == nullptr || xmlStrcmp(root->name, BAD_CAST "RUN") != 0) {
      error.seen = true;
      error.line = root != nullptr ? static_cast<int>(xmlGetLineNo(root)) : 0;
      error.message = tr("not a requirement report (its root element is not RUN)",
                         "pas un rapport d'exigences (son élément racine n'est pas RUN)");
      doc.reset();
    }
  } else if (!doc && !error.seen) {
    error.seen = true;
    error.message = tr("cannot be read", "illisible");
  }
  if (error.seen) doc.reset();
  return doc;
}

// Through a temporary file beside the target, renamed into place.
bool save_result(xmlDoc* result, xsltStylesheet* style, const fs::path& target) {
  fs::path temporary = target;
  temporary += ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  bool ok = file != nullptr && xsltSaveResultToFile(file, result, style) >= 0;
  if (file != nullptr && std::fclose(file) != 0) ok = false;
  std::error_code error;
  if (ok) fs::rename(temporary, target, error);
  if (!ok || error) {
    fs::remove(temporary, error);
    std::fprintf(stderr, "%s: %s %s: %s\n", kProgram, tr("cannot write", "impossible d'écrire"),
                 target.c_str(), std::strerror(errno != 0 ? errno : EIO));
    return false;
  }
  return true;
}

std::string file_uri(const std::string& file) {
  std::error_code error;
  fs::path absolute = fs::absolute(file, error);
  xmlChar* escaped = xmlURIEscapeStr(BAD_CAST absolute.c_str(), BAD_CAST "/");
  std::string uri = std::string("file://") + reinterpret_cast<const char*>(escaped);
  xmlFree(escaped);
  return uri;
}

std::string page_name(const std::string& report, std::set<std::string>& taken) {
  std::string base = fs::path(report).filename().string();
  for (std::string_view suffix : {".req.xml", ".xml"}) {
    if (base.size() > suffix.size() && base.ends_with(suffix)) {
      base.resize(base.size() - suffix.size());
      break;
    }
  }
  if (base.empty()) base = "report";
  std::string name = base + ".html";
  for (int number = 2; taken.count(name) != 0; ++number) name = base + "-" + std::to_string(number) + ".html";
  taken.insert(name);
  return name;
}

}  // namespace html
