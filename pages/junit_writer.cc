#include "pages/junit_writer.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>

#include "web/messages.h"
#include "web/plain_bytes.h"
#include "web/valid_text.h"

namespace html {
namespace {

// XML text for JUnit readers: attribute values keep their line ends and
// tabs as references (a reader would make them blanks), and U+FFFD goes as
// a reference too, since a viewer that guesses the encoding from the bytes
// takes a file holding it for Latin-1.
void append_junit_text(std::string& out, std::string_view text, bool attribute) {
  std::size_t run = 0;
  for (std::size_t at = plain_run_end(text, 0); at < text.size(); at = plain_run_end(text, at + 1)) {
    const char* replacement = nullptr;
    std::size_t length = 1;
    switch (text[at]) {
      case '&': replacement = "&amp;"; break;
      case '<': replacement = "&lt;"; break;
      case '>': replacement = "&gt;"; break;
      case '"': replacement = "&quot;"; break;
      case '\r': replacement = "&#13;"; break;
      case '\n': replacement = attribute ? "&#10;" : nullptr; break;
      case '\t': replacement = attribute ? "&#9;" : nullptr; break;
      case '\xEF':
        if (text.compare(at, 3, "\xEF\xBF\xBD") == 0) {
          replacement = "&#xFFFD;";
          length = 3;
        }
        break;
      default:
        // No control character reaches XML (callers give valid text; this
        // holds whatever they give).
        if (static_cast<unsigned char>(text[at]) < 0x20) replacement = "&#xFFFD;";
        break;
    }
    if (replacement == nullptr) continue;
    out.append(text.substr(run, at - run));
    out.append(replacement);
    at += length - 1;
    run = at + 1;
  }
  out.append(text.substr(run));
}

void append_attribute(std::string& out, std::string_view text) { append_junit_text(out, text, true); }

std::string shown_name(std::string_view name) {
  return name.size() > kShownNameBytes ? cut_text(name) : std::string(name);
}

// "NAME (service / test / element, STATUS)", or "(run, STATUS)".
void append_holder_text(std::string& out, const Holder& holder, const Requirement& requirement, bool attribute) {
  auto append = [&](std::string_view text) { append_junit_text(out, text, attribute); };
  append(shown_name(requirement.name));
  out += " (";
  if (holder.level == Level::kRun) {
    //: A requirement's holder when the run itself names it.
    append(translate("junit", "run"));
  } else {
    // Names a suite repeats for every requirement are cut.
    append(shown_name(holder.service));
    if (holder.level != Level::kService) {
      out += " / ";
      append(shown_name(holder.test));
    }
    if (holder.level == Level::kElement) {
      out += " / ";
      append(shown_name(holder.element));
    }
  }
  out += ", ";
  append(requirement.status);
  out += ')';
}

}  // namespace

JUnitWriter::JUnitWriter(std::string file) : file_(std::move(file)) {
  directory_ = std::filesystem::path(file_).parent_path().string();
}

bool JUnitWriter::open() {
  // Beside the file when that is a directory we can write into; the
  // temporary directory otherwise (a device such as /dev/stdout).
  std::string place = directory_.empty() ? "." : directory_;
  if (!body_.open(place)) {
    place = "/tmp";
    if (!body_.open(place)) return false;
  }
  // The names of a report of millions of services go there too.
  suite_names_.spill_into(place);
  test_names_.spill_into(place);
  return true;
}

void JUnitWriter::begin_report(const std::string& label) {
  label_ = label;
  suite_names_.clear();
  timestamp_.clear();
  run_properties_.clear();
  run_suite_done_ = false;
  report_tests_ = report_failures_ = 0;
  report_start_ = body_.size();
  tests_before_ = tests_;
  failures_before_ = failures_;
}

void JUnitWriter::unreadable(const std::string& label, const std::string& file, const std::string& message) {
  body_.truncate(report_start_);
  report_tests_ = report_failures_ = 0;
  tests_ = tests_before_;
  failures_ = failures_before_;
  ++errors_;
  std::string out = "  <testsuite name=\"";
  append_attribute(out, label);
  out += "\" tests=\"1\" failures=\"0\" errors=\"1\" skipped=\"0\">\n    <testcase name=\"";
  append_attribute(out, file);
  out += "\" classname=\"";
  append_attribute(out, label);
  out += "\" time=\"0\">\n      <error type=\"unreadable\" message=\"";
  append_attribute(out, message);
  out += "\"/>\n    </testcase>\n  </testsuite>\n";
  body_.append(out);
  tests_ += 1;
}

void JUnitWriter::run_entry(std::string_view element, const Attributes& attributes) {
  if (element != "REPORT_INFO") return;
  for (const auto& [name, value] : attributes) {
    if (name == "RUN_DATE" && timestamp_.empty()) {
      // A date is short; it comes in every suite.
      append_attribute(timestamp_, cut_text(value, 64));
      for (char& c : timestamp_) c = c == ' ' ? 'T' : c;
    }
  }
}

void JUnitWriter::comment(const Holder& holder, std::string_view text) {
  if (holder.level != Level::kTest && holder.level != Level::kElement) return;
  if (test_has_comment_) test_comments_ += '\n';
  test_has_comment_ = true;
  if (holder.level == Level::kElement) {
    append_junit_text(test_comments_, holder.element, false);
    test_comments_ += ": ";
  }
  append_junit_text(test_comments_, text, false);
}

void JUnitWriter::requirement(const Holder& holder, const Requirement& requirement) {
  std::string& properties = holder.level == Level::kRun ? run_properties_ : suite_properties_;
  properties += "      <property name=\"requirement\" value=\"";
  append_holder_text(properties, holder, requirement, true);
  properties += "\"/>\n";
  if (holder.level == Level::kTest || holder.level == Level::kElement) {
    if (!test_out_.empty()) test_out_ += '\n';
    append_holder_text(test_out_, holder, requirement, false);
  }
}

void JUnitWriter::run_suite() {
  if (run_suite_done_) return;
  run_suite_done_ = true;
  if (run_properties_.empty()) return;
  std::string out = "  <testsuite name=\"";
  append_attribute(out, label_);
  out += "\" tests=\"0\" failures=\"0\" errors=\"0\" skipped=\"0\">\n    <properties>\n";
  out += run_properties_;
  out += "    </properties>\n  </testsuite>\n";
  body_.append(out);
}

void JUnitWriter::service_start(const Service& service) {
  run_suite();
  suite_properties_.clear();
  cases_.clear();
  suite_tests_ = suite_failures_ = 0;
  test_names_.clear();
  // The suite's name: the report's label and the service's, the latter cut
  // when long (it is repeated in every test case), and made unique in the
  // report, for consumers merge suites of one name.
  suite_name_.clear();
  append_attribute(suite_name_, label_);
  suite_name_ += '.';
  std::string service_name = service.name.size() > kShownNameBytes
                                 ? cut_text(service.name) + " [" + fingerprint(service.name).substr(0, 8) + "]"
                                 : std::string(service.name);
  if (const int seen = suite_names_.add(service_name); seen > 1) service_name += " (" + std::to_string(seen) + ")";
  append_attribute(suite_name_, service_name);
}

void JUnitWriter::test_start(const Service&, const Test&) {
  test_comments_.clear();
  test_failed_elements_.clear();
  test_out_.clear();
  test_has_comment_ = false;
}

void JUnitWriter::element(const Holder& holder, std::string_view status) {
  if (status == "OK") return;
  if (!test_failed_elements_.empty()) test_failed_elements_ += ", ";
  append_attribute(test_failed_elements_, holder.element);
}

void JUnitWriter::test_end(const Service&, const Test& test) {
  ++suite_tests_;
  cases_ += "    <testcase name=\"";
  append_attribute(cases_, test.name);
  // A test name that comes again in its service gets a number, so that a
  // consumer counts what the pages count.
  if (const int seen = test_names_.add(test.name); seen > 1) {
    cases_ += " (" + std::to_string(seen) + ")";
  }
  cases_ += "\" classname=\"";
  cases_ += suite_name_;
  cases_ += "\" time=\"0\"";
  bool failed = test.status != "OK";
  if (!failed && test_out_.empty()) {
    cases_ += "/>\n";
    return;
  }
  cases_ += ">\n";
  if (failed) {
    ++suite_failures_;
    cases_ += "      <failure type=\"KO\" message=\"";
    if (test_failed_elements_.empty()) {
      append_attribute(cases_, translate("junit", "test failed"));
    } else {
      // The elements are escaped already; the text around them is not.
      std::string text;
      //: %1 is the list of the test's failed elements.
      append_attribute(text, translate("junit", "failed elements: %1"));
      cases_ += fill(text, {test_failed_elements_});
    }
    cases_ += "\">";
    cases_ += test_comments_;
    cases_ += "</failure>\n";
  }
  if (!test_out_.empty()) {
    cases_ += "      <system-out>";
    cases_ += test_out_;
    cases_ += "</system-out>\n";
  }
  cases_ += "    </testcase>\n";
}

void JUnitWriter::service_end(const Service&) {
  std::string out = "  <testsuite name=\"";
  out += suite_name_;
  out += "\" tests=\"" + std::to_string(suite_tests_) + "\" failures=\"" + std::to_string(suite_failures_) +
         "\" errors=\"0\" skipped=\"0\"";
  if (!timestamp_.empty()) out += " timestamp=\"" + timestamp_ + "\"";
  out += ">\n";
  if (!suite_properties_.empty()) {
    out += "    <properties>\n";
    out += suite_properties_;
    out += "    </properties>\n";
  }
  body_.append(out);
  body_.append(cases_);
  body_.append("  </testsuite>\n");
  report_tests_ += suite_tests_;
  report_failures_ += suite_failures_;
  cases_.clear();
  suite_properties_.clear();
}

void JUnitWriter::run_end() {
  run_suite();
  tests_ += report_tests_;
  failures_ += report_failures_;
  report_tests_ = report_failures_ = 0;
}

bool JUnitWriter::commit() {
  OutputFile file(file_);
  if (!file.open()) return false;
  file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"trepgen\" tests=\"" +
             std::to_string(tests_) + "\" failures=\"" + std::to_string(failures_) + "\" errors=\"" +
             std::to_string(errors_) + "\">\n");
  body_.copy(0, body_.size(), [&](std::string_view piece) { file.write(piece); });
  file.write("</testsuites>\n");
  if (body_.failed() || suite_names_.failed() || test_names_.failed()) return false;
  return file.commit();
}

}  // namespace html
