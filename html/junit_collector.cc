/*
 * Merges JUnit documents into a single testsuites document held by JUnitCollector. add copies each
 * element child of a report's root and adds the root's tests and failures attributes to the
 * totals; add_error appends a suite holding one erroring testcase for a report that could not be
 * read. save puts the totals gathered so far on the root, serializes the document, turns each
 * U+FFFD into a character reference, and writes the bytes through OutputFile by opening, writing
 * and committing in that order.
 */
#include "html/junit_collector.h"

#include <cstdlib>

#include "html/output_file.h"

namespace html {
namespace {

// A missing attribute counts 0, and strtol takes only the leading digits: "12abc" gives 12, and
// text without a leading number gives 0.
long count(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, BAD_CAST name);
  long number = value != nullptr ? std::strtol(reinterpret_cast<const char*>(value), nullptr, 10) : 0;
  xmlFree(value);
  return number;
}

}  // namespace

std::string reference_replacement_characters(std::string_view utf8) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(utf8.size());
  // Text before each match is copied, then the reference. On the last search found is npos, so the
  // substring takes the rest: "a" + U+FFFD + "b" becomes "a&#xFFFD;b".
  for (std::size_t start = 0;;) {
    const std::size_t found = utf8.find(kReplacement, start);
    out.append(utf8.substr(start, found - start));
    if (found == std::string_view::npos) break;
    out.append("&#xFFFD;");
    start = found + kReplacement.size();
  }
  return out;
}

// The root is created here and owned by doc_, so add and add_error can append to it from the first
// call.
JUnitCollector::JUnitCollector() : doc_(xmlNewDoc(BAD_CAST "1.0")) {
  root_ = xmlNewNode(nullptr, BAD_CAST "testsuites");
  xmlDocSetRootElement(doc_.get(), root_);
}

void JUnitCollector::add(xmlDoc* junit) {
  xmlNode* suites = xmlDocGetRootElement(junit);
  if (suites == nullptr) return;
  // The totals come from the root's attributes, not from counting the copied testcases.
  tests_ += count(suites, "tests");
  failures_ += count(suites, "failures");
  for (xmlNode* child = suites->children; child != nullptr; child = child->next) {
    // A deep copy into doc_ leaves the caller's document free to be released afterwards; text
    // between elements is not copied.
    if (child->type == XML_ELEMENT_NODE) xmlAddChild(root_, xmlDocCopyNode(child, doc_.get(), 1));
  }
}

void JUnitCollector::add_error(const std::string& label, const std::string& file, const std::string& message) {
  xmlNode* suite = xmlNewChild(root_, nullptr, BAD_CAST "testsuite", nullptr);
  xmlSetProp(suite, BAD_CAST "name", BAD_CAST label.c_str());
  xmlSetProp(suite, BAD_CAST "tests", BAD_CAST "1");
  xmlSetProp(suite, BAD_CAST "failures", BAD_CAST "0");
  xmlSetProp(suite, BAD_CAST "errors", BAD_CAST "1");
  xmlSetProp(suite, BAD_CAST "skipped", BAD_CAST "0");
  xmlNode* testcase = xmlNewChild(suite, nullptr, BAD_CAST "testcase", nullptr);
  xmlSetProp(testcase, BAD_CAST "name", BAD_CAST file.c_str());
  xmlSetProp(testcase, BAD_CAST "classname", BAD_CAST label.c_str());
  xmlSetProp(testcase, BAD_CAST "time", BAD_CAST "0");
  xmlNode* error = xmlNewChild(testcase, nullptr, BAD_CAST "error", nullptr);
  xmlSetProp(error, BAD_CAST "type", BAD_CAST "unreadable");
  xmlSetProp(error, BAD_CAST "message", BAD_CAST message.c_str());
  // Each unreadable report counts as one test with one error.
  ++tests_;
  ++errors_;
}

bool JUnitCollector::save(const std::string& file) {
  // The totals are set only when saving, so every add made before save is counted.
  xmlSetProp(root_, BAD_CAST "name", BAD_CAST "trepgen");
  xmlSetProp(root_, BAD_CAST "tests", BAD_CAST std::to_string(tests_).c_str());
  xmlSetProp(root_, BAD_CAST "failures", BAD_CAST std::to_string(failures_).c_str());
  xmlSetProp(root_, BAD_CAST "errors", BAD_CAST std::to_string(errors_).c_str());
  xmlChar* text = nullptr;
  int length = 0;
  // A format argument of 1 makes the output indented.
  xmlDocDumpFormatMemoryEnc(doc_.get(), &text, &length, "UTF-8", 1);
  std::string bytes = text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length))
                                       : std::string();
  xmlFree(text);
  OutputFile output(file);
  // Short-circuiting means nothing is opened when the dump failed, and commit runs only after the
  // write succeeded.
  return text != nullptr && output.open() && output.write(reference_replacement_characters(bytes)) && output.commit();
}

}  // namespace html
