#pragma once
// One JUnit document for every report: the testsuites of each, with the
// counts added up, and a suite with one error for each report that could
// not be read, so that a CI server shows it instead of a green run.

#include <libxml/tree.h>

#include <string>

#include "html/xml_documents.h"

namespace html {

class JUnitCollector {
 public:
  JUnitCollector();
  // Takes the testsuites of one report's JUnit document.
  void add(xmlDoc* junit);
  // A report that could not be read, under its label.
  void add_error(const std::string& label, const std::string& file, const std::string& message);
  // Writes the whole; false after a message when it cannot be written.
  bool save(const std::string& file);

 private:
  Doc doc_;
  xmlNode* root_;
  long tests_ = 0;
  long failures_ = 0;
  long errors_ = 0;
};

}  // namespace html
