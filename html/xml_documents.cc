/*
 * Reads a report with libxml2 under restrictions and turns transformation results into bytes.
 * read_report opens the file itself and hands the descriptor to a fresh parser context. For that
 * read only, it installs a structured error handler, a DOCTYPE callback that stops parsing, and a
 * process-wide entity loader that loads nothing. Each writes only the first problem into the
 * caller's ReadError, and the global handler and loader are restored right after.
 */
#include "html/xml_documents.h"

#include <fcntl.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxslt/xsltutils.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "html/messages.h"

namespace html {
namespace {

// libxml2 2.12 made the error of the handler const.
#if LIBXML_VERSION >= 21200
using ErrorArgument = const xmlError*;
#else
using ErrorArgument = xmlErrorPtr;
#endif

// The caller's record arrives as the handler context given to xmlSetStructuredErrorFunc in
// read_report, so no global is needed.
void record_error(void* context, ErrorArgument error) {
  auto* read_error = static_cast<ReadError*>(context);
  if (read_error->seen || error == nullptr) return;
  read_error->seen = true;
  read_error->line = error->line;
  read_error->message = tr("not well-formed: ", "XML mal formé : ");
  if (error->message != nullptr) read_error->message += error->message;
  while (!read_error->message.empty() &&
         (read_error->message.back() == '\n' || read_error->message.back() == ' ')) {
    read_error->message.pop_back();
  }
}

struct ParserFree {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// Called where <!DOCTYPE starts, before its internal subset is parsed.
void refuse_document_type(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* parser = static_cast<xmlParserCtxt*>(context);
  auto* read_error = static_cast<ReadError*>(parser->_private);
  if (!read_error->seen) {
    read_error->seen = true;
    read_error->line = xmlSAX2GetLineNumber(parser);
    read_error->message =
        tr("DTD and entity declarations are not accepted", "les déclarations de DTD et d'entités ne sont pas acceptées");
  }
  // Stopping here means nothing in the internal subset is processed; since seen is set,
  // read_report drops whatever document comes back.
  xmlStopParser(parser);
}

// Nothing outside the report is ever read on its behalf.
xmlParserInput* refuse_external_entity(const char*, const char*, xmlParserCtxt* parser) {
  // The loader is process-wide, not per parser, so a call without a parser or record still
  // refuses, only without recording why.
  if (parser != nullptr && parser->_private != nullptr) {
    auto* read_error = static_cast<ReadError*>(parser->_private);
    if (!read_error->seen) {
      read_error->seen = true;
      read_error->line = xmlSAX2GetLineNumber(parser);
      read_error->message = tr("external entities are not accepted", "les entités externes ne sont pas acceptées");
    }
  }
  return nullptr;
}

}  // namespace

Doc read_report(const std::string& file, ReadError& error) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  struct stat status {};
  // A directory can be opened read-only, so fstat catches it and reports EISDIR.
  if (fd < 0 || fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    const int reason = fd < 0 ? errno : EISDIR;
    if (fd >= 0) close(fd);
    error.seen = true;
    error.message = std::string(tr("cannot be read: ", "illisible : ")) + std::strerror(reason);
    return nullptr;
  }
  std::unique_ptr<xmlParserCtxt, ParserFree> parser(xmlNewParserCtxt());
  if (!parser) {
    close(fd);
    error.seen = true;
    error.message = tr("cannot be read: out of memory", "illisible : mémoire épuisée");
    return nullptr;
  }
  parser->_private = &error;
  parser->sax->internalSubset = refuse_document_type;
  xmlSetStructuredErrorFunc(&error, record_error);
  // The previous loader is kept and put back after the read, so loads elsewhere in the process are
  // not refused afterwards.
  const xmlExternalEntityLoader loader = xmlGetExternalEntityLoader();
  xmlSetExternalEntityLoader(refuse_external_entity);
  Doc doc(xmlCtxtReadFd(parser.get(), fd, nullptr, nullptr, kReportParseOptions));
  xmlSetExternalEntityLoader(loader);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  close(fd);
  if (doc && !error.seen) {
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (root == nullptr || xmlStrcmp(root->name, BAD_CAST "RUN") != 0) {
      error.seen = true;
      error.line = root != nullptr ? static_cast<int>(xmlGetLineNo(root)) : 0;
      error.message = tr("not a requirement report (its root element is not RUN)",
                         "pas un rapport d'exigences (son élément racine n'est pas RUN)");
    }
  } else if (!error.seen) {
    error.seen = true;
    error.message = tr("cannot be read", "illisible");
  }
  if (error.seen) doc.reset();
  return doc;
}

bool result_bytes(xmlDoc* result, xsltStylesheet* style, std::string& bytes) {
  xmlChar* text = nullptr;
  int length = 0;
  if (xsltSaveResultToString(&text, &length, result, style) < 0) return false;
  // When there is no output text, bytes keeps its earlier contents.
  if (text != nullptr) bytes.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
  xmlFree(text);
  return true;
}

}  // namespace html
