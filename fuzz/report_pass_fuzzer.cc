// Renders a requirement report as trepgen-html renders each report of a run
// (companion/render_run.cc): one pass whose events make the pages, the
// JUnit suites and the summary together; for a report that cannot be read,
// the stand-in page, an error suite and the summary that says why. Then
// every file written is checked:
//  - each page: at most 4 MiB, valid UTF-8 without controls or
//    noncharacters, read by libxml2's HTML parser without an error but its
//    not knowing HTML5's elements, ids unique, every link leading to a file
//    or an id that exists;
//  - the JUnit file: well-formed XML in UTF-8 whose counts are its cases;
//  - the summary: valid JSON whose counts agree with its lists, read back by
//    the campaign's readers, every requirement's page holding its entry;
//  - the message of a report that cannot be read: valid UTF-8.
// libxml2 may never load anything from outside the report.
//
// Input: the report's bytes.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_files.h"
#include "output_checks.h"
#include "pages/junit_writer.h"
#include "pages/report_fanout.h"
#include "pages/report_names.h"
#include "pages/report_pages.h"
#include "pages/report_pass.h"
#include "pages/summary_writer.h"
#include "pages/unreadable_page.h"
#include "summaries/summary_reader.h"
#include "summaries/summary_tests.h"
#include "summaries/test_records.h"
#include "web/messages.h"
#include "web/output_file.h"

namespace {

xmlParserInputPtr refuse_outside_load(const char* url, const char*, xmlParserCtxtPtr) {
  fuzz::fail("libxml2", std::string("asked to load ") + (url != nullptr ? url : "an entity") + " from outside");
}

const std::string* report_file = nullptr;

std::string summary_name(const std::string& page) { return page.substr(0, page.size() - 5) + ".summary.json"; }

std::int64_t count_of(const std::string& what, xmlNodePtr node, const char* name) {
  std::string text = fuzz::attribute_of(node, name);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    fuzz::fail(what, std::string("the attribute ") + name + " is no count: \"" + text + "\"");
  return std::stoll(text);
}

std::int64_t children_named(xmlNodePtr node, std::string_view name) {
  std::int64_t count = 0;
  for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
    if (child->type == XML_ELEMENT_NODE && reinterpret_cast<const char*>(child->name) == name) ++count;
  return count;
}

// Well-formed, and each count says how many cases, failures and errors
// there are: a CI server shows the counts and lists the cases.
void check_junit(const std::string& file) {
  const std::string what = "the JUnit file";
  xmlDocPtr document = fuzz::check_xml(what, fuzz::read_file(file));
  xmlNodePtr root = xmlDocGetRootElement(document);
  if (root == nullptr || std::string_view(reinterpret_cast<const char*>(root->name)) != "testsuites")
    fuzz::fail(what, "its root is not testsuites");
  std::int64_t cases = 0, failures = 0, errors = 0;
  for (xmlNodePtr suite = root->children; suite != nullptr; suite = suite->next) {
    if (suite->type != XML_ELEMENT_NODE) continue;
    std::int64_t suite_failures = 0, suite_errors = 0;
    for (xmlNodePtr test = suite->children; test != nullptr; test = test->next) {
      if (test->type != XML_ELEMENT_NODE || std::string_view(reinterpret_cast<const char*>(test->name)) != "testcase")
        continue;
      suite_failures += children_named(test, "failure");
      suite_errors += children_named(test, "error");
    }
    const std::int64_t suite_cases = children_named(suite, "testcase");
    if (count_of(what, suite, "tests") != suite_cases || count_of(what, suite, "failures") != suite_failures ||
        count_of(what, suite, "errors") != suite_errors)
      fuzz::fail(what, "a testsuite's counts are not its cases");
    cases += suite_cases;
    failures += suite_failures;
    errors += suite_errors;
  }
  if (count_of(what, root, "tests") != cases || count_of(what, root, "failures") != failures ||
      count_of(what, root, "errors") != errors)
    fuzz::fail(what, "the counts of testsuites are not its cases");
  xmlFreeDoc(document);
}

std::int64_t integer(const std::string& what, const nlohmann::json& summary, const char* key) {
  if (!summary.contains(key) || !summary[key].is_number_integer()) fuzz::fail(what, std::string("no integer ") + key);
  return summary[key].get<std::int64_t>();
}

// A summary the pass wrote: JSON whose counts agree with its lists, which
// the campaign's readers take, and whose requirements lead to their entries.
void check_summary(const std::string& file, const html::ReportPlace& place, const fuzz::Site& site, bool read,
                   const html::RecordedRange& recorded) {
  const std::string what = "the summary";
  const nlohmann::json summary = fuzz::check_json(what, fuzz::read_file(file));
  if (!summary.is_object()) fuzz::fail(what, "not an object");
  // A label that holds what no output takes may be changed; any other is
  // the report's name in the campaign and stays as it is.
  const bool plain_label = fuzz::plain_text(place.label);
  if ((plain_label && summary.value("label", std::string()) != place.label) ||
      summary.value("page", std::string()) != place.page || summary.value("report", std::string()) != *report_file)
    fuzz::fail(what, "the report's label, page or file is not what was given");
  for (const char* list : {"requirements", "failed_tests", "test_list"})
    if (!summary.contains(list) || !summary[list].is_array()) fuzz::fail(what, std::string("no list ") + list);
  const std::int64_t tests_found = read ? integer(what, summary, "tests_found") : 0;
  const std::int64_t failed_found = read ? integer(what, summary, "failed_found") : 0;
  if (static_cast<std::int64_t>(summary["test_list"].size()) != tests_found ||
      static_cast<std::int64_t>(summary["failed_tests"].size()) != failed_found)
    fuzz::fail(what, "tests_found or failed_found is not the length of its list");
  for (const nlohmann::json& test : summary["test_list"]) {
    if (!test.is_array() || test.size() != 6 || !test[0].is_string() || !test[1].is_string() ||
        !test[2].is_string() || !test[3].is_number_unsigned() || !test[4].is_number_unsigned() ||
        test[3].get<std::uint64_t>() == 0 || test[4].get<std::uint64_t>() == 0 || !test[5].is_array())
      fuzz::fail(what, "an entry of test_list is not [service, test, status, numbers, requirements]");
    for (const nlohmann::json& name : test[5])
      if (!name.is_string()) fuzz::fail(what, "a test's requirement is not a text");
  }
  for (const nlohmann::json& test : summary["failed_tests"]) {
    if (!test.is_object() || !test.value("service_number", nlohmann::json()).is_number_unsigned() ||
        !test.value("test_number", nlohmann::json()).is_number_unsigned())
      fuzz::fail(what, "a failed test without its numbers");
  }
  for (const nlohmann::json& requirement : summary["requirements"]) {
    if (!requirement.is_object() || !requirement.contains("name") || !requirement["name"].is_string() ||
        !requirement.contains("page") || !requirement["page"].is_string())
      fuzz::fail(what, "a requirement without name or page");
    const std::string name = requirement["name"];
    const std::string status = requirement.value("status", std::string());
    if (status != "OK" && status != "KO") fuzz::fail(what, "the requirement " + name + " has the status " + status);
    const std::int64_t covering = integer(what, requirement, "covering");
    const std::int64_t failing = integer(what, requirement, "failing");
    // Each test counts once for a requirement, however often it names it.
    if (failing < 0 || failing > covering || covering > tests_found || failing > failed_found)
      fuzz::fail(what, "the requirement " + name + " is covered by " + std::to_string(covering) + " tests, " +
                           std::to_string(failing) + " failing, of " + std::to_string(tests_found) + " tests, " +
                           std::to_string(failed_found) + " failed");
    const std::string page = requirement["page"];
    auto holder = site.pages.find(page);
    if (holder == site.pages.end()) fuzz::fail(what, "the requirement " + name + " is on " + page + ", not written");
    if (!holder->second.ids.contains(fuzz::requirement_id(name)))
      fuzz::fail(what, "the requirement " + name + " has no entry on " + page);
  }

  // What the index and a later comparison read of it.
  html::SummaryHead head;
  std::size_t requirements = 0;
  std::string error;
  if (!html::read_summary(file, head, [&](const html::SummaryRequirement&) { ++requirements; }, error))
    fuzz::fail(what, "refused by the campaign's reader: " + error);
  if ((plain_label && head.label != place.label) || head.page != place.page ||
      requirements != summary["requirements"].size() ||
      head.error.empty() != read)
    fuzz::fail(what, "read back differently");
  std::vector<html::TestOutcome> tests;
  if (!html::read_summary_tests(file, {}, tests, error)) fuzz::fail(what, "its tests refused: " + error);
  if (tests.size() != summary["test_list"].size()) fuzz::fail(what, "its tests read back differently");

  // The records the pass kept give what the summary's list gives, service
  // by service requirement included.
  std::vector<html::SummaryTest> listed, kept;
  if (!html::for_each_summary_test(file, [&](const html::SummaryTest& test) { listed.push_back(test); }, error))
    fuzz::fail(what, "its list refused: " + error);
  if (!html::for_each_report_test(file, recorded, [&](const html::SummaryTest& test) { kept.push_back(test); }, error))
    fuzz::fail("the test records", "refused: " + error);
  if (listed.size() != kept.size()) fuzz::fail("the test records", "not as many as the summary's tests");
  std::vector<std::string> service_names;
  for (const nlohmann::json& requirement : summary["requirements"])
    service_names.push_back(requirement["name"].get<std::string>());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const html::SummaryTest& a = listed[i];
    const html::SummaryTest& b = kept[i];
    if (a.service != b.service || a.test != b.test || a.passed != b.passed || a.link != b.link ||
        a.service_number != b.service_number || a.test_number != b.test_number || a.requirements != b.requirements)
      fuzz::fail("the test records", "test " + std::to_string(i) + " differs from the summary's");
    if (read && !b.service_requirements_known) fuzz::fail("the test records", "no service requirements");
    for (const std::string& name : b.service_requirements)
      if (std::find(service_names.begin(), service_names.end(), name) == service_names.end())
        fuzz::fail("the test records", "a service requirement the summary does not hold: " + name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::start_quietly();
  xmlSetExternalEntityLoader(refuse_outside_load);
  report_file = new std::string(fuzz::scratch_file("input.req.xml"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& report = *report_file;
  // Written in place: the input keeps its inode, which the run knows as an
  // input report that no output may replace.
  fuzz::write_file(report, std::string_view(reinterpret_cast<const char*>(data), size));
  html::set_input_files({report});
  fuzz::RunDir run;
  const std::string directory = run.file("pages");
  std::filesystem::create_directory(directory);
  const std::string junit_file = run.file("junit.xml");

  const html::ReportPlace place = html::place_reports({report}, {"index.html", "testreq_report.css"}).at(0);
  const html::SummaryWriter::Identity identity{report, place.label, place.page};
  const std::string summary_file = directory + "/" + summary_name(place.page);
  fuzz::check_utf8("the report's label", place.label);

  html::JUnitWriter junit(junit_file);
  html::ReportPages pages(html::PagePlace{directory, place.page});
  html::SummaryWriter summary(summary_file, directory);
  if (!junit.open() || !pages.open() || !summary.open()) fuzz::fail("the writers", "not opened");
  // Kept beside the pages, as a run keeps them in its output directory.
  html::TestRecords records;
  if (!records.open(run.path())) fuzz::fail("the test records", "not opened");
  const html::RecordedRange before = records.mark();
  summary.record_tests(&records);
  html::ReportFanout fanout;
  fanout.add(&pages);
  fanout.add(&summary);
  junit.begin_report(place.label);
  fanout.add(&junit);

  html::ReadError error;
  const bool read = html::read_report(report, fanout, error);
  if (read) {
    if (!pages.write()) fuzz::fail("the pages", "not written for a report that was read");
    const html::SummaryWriter::Pages links{
        [&](std::string_view name) { return pages.requirement_page(name); },
        [&](std::uint32_t service) { return pages.service_page(service); }};
    if (!summary.commit(identity, links))
      fuzz::fail("the summary", "not written for a report that was read");
  } else {
    if (error.message.empty()) fuzz::fail("the error message", "empty for a report that was not read");
    fuzz::check_utf8("the error message", error.message);
    const std::string reason =
        error.line > 0 ? std::to_string(error.line) + ": " + error.message : error.message;
    const std::string where = error.line > 0 ? html::fill(html::translate("messages", "line %1"), {reason}) : reason;
    junit.unreadable(place.label, report, where);
    html::OutputFile stand_in(std::filesystem::path(directory) / place.page);
    if (!stand_in.open() || !stand_in.write(html::unreadable_page(report, where)) || !stand_in.commit())
      fuzz::fail("the stand-in page", "not written");
    if (!html::SummaryWriter::write_unreadable(summary_file, identity, reason))
      fuzz::fail("the summary", "not written for a report that was not read");
    records.truncate(before);
  }
  if (records.failed()) fuzz::fail("the test records", "not written");
  if (!junit.commit()) fuzz::fail("the JUnit file", "not written");

  check_junit(junit_file);
  const fuzz::Site site = fuzz::check_pages(directory);
  if (!site.pages.contains(place.page)) fuzz::fail("the pages", "no " + place.page);
  // Nothing but the pages and the summary: no temporary file is left.
  for (const std::string& file : site.files) {
    if (!file.ends_with(".html") && file != summary_name(place.page))
      fuzz::fail("the pages' directory", "holds " + file);
  }
  fuzz::check_links(site, {"index.html", "testreq_report.css"}, {});
  check_summary(summary_file, place, site, read, records.since(before));
  return 0;
}
