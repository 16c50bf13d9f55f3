#pragma once
// One JUnit document for every report: the testsuites of each, with the
// counts added up.

#include <libxml/tree.h>

#include <string>

#include "html/xml_documents.h"

namespace html {

class JUnitCollector {
 public:
  JUnitCollector();
  // Takes the testsuites of one report's JUnit document.
  void add(xmlDoc* junit);
  // Writes the whole; false after a message when it cannot be written.
  bool save(const std::string& file);

 private:
  Doc doc_;
  xmlNode* root_;
  long tests_ = 0;
  long failures_ = 0;
};

}  // namespace html
