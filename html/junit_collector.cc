#include "html/junit_collector.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "html/messages.h"

namespace html {
namespace {

long count(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, BAD_CAST name);
  long number = value != nullptr ? std::strtol(reinterpret_cast<const char*>(value), nullptr, 10) : 0;
  xmlFree(value);
  return number;
}

}  // namespace

JUnitCollector::JUnitCollector() : doc_(xmlNewDoc(BAD_CAST "1.0")) {
  root_ = xmlNewNode(nullptr, BAD_CAST "testsuites");
  xmlDocSetRootElement(doc_.get(), root_);
}

void JUnitCollector::add(xmlDoc* junit) {
  xmlNode* suites = xmlDocGetRootElement(junit);
  if (suites == nullptr) return;
  tests_ += count(suites, "tests");
  failures_ += count(suites, "failures");
  for (xmlNode* child = suites->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) xmlAddChild(root_, xmlDocCopyNode(child, doc_.get(), 1));
  }
}

bool JUnitCollector::save(const std::string& file) {
  xmlSetProp(root_, BAD_CAST "name", BAD_CAST "trepgen");
  xmlSetProp(root_, BAD_CAST "tests", BAD_CAST std::to_string(tests_).c_str());
  xmlSetProp(root_, BAD_CAST "failures", BAD_CAST std::to_string(failures_).c_str());
  xmlSetProp(root_, BAD_CAST "errors", BAD_CAST "0");
  if (xmlSaveFormatFileEnc(file.c_str(), doc_.get(), "UTF-8", 1) < 0) {
    std::fprintf(stderr, "%s: %s %s: %s\n", kProgram, tr("cannot write", "impossible d'écrire"), file.c_str(),
                 std::strerror(errno != 0 ? errno : EIO));
    return false;
  }
  return true;
}

}  // namespace html
