#pragma once
// One JUnit document for every report: the testsuites of each, with the
// counts added up, and a suite with one error for each report that could
// not be read, so that a CI server shows it instead of a green run.

#include <libxml/tree.h>

#include <string>
#include <string_view>

#include "html/xml_documents.h"

namespace html {

// U+FFFD, which reports hold where their input had a character XML
// forbids, as a character reference. Some JUnit readers guess a file's
// encoding from its bytes and take a file holding that character's bytes
// for Latin-1 (xunit-viewer then stops on "Unknown encoding: cp1252"); the
// reference reads as the same character to every XML reader. Only for
// serialized documents, whose text and attribute values are the only places
// such a character can be.
std::string reference_replacement_characters(std::string_view utf8);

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
