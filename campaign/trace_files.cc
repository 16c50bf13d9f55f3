#include "campaign/trace_files.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string_view>

#include "campaign/summary_reader.h"
#include "campaign/summary_tests.h"
#include "web/csv_json.h"
#include "web/messages.h"
#include "web/output_file.h"

namespace fs = std::filesystem;

namespace html {

bool write_trace_files(const std::string& directory, const std::vector<TracedReport>& reports,
                       const std::function<bool(const std::string& name)>* listed) {
  OutputFile csv(fs::path(directory) / "trace.csv");
  OutputFile json(fs::path(directory) / "trace.json");
  if (!csv.open() || !json.open()) return false;
  csv.write("requirement,listed,report,service,test,status,link\r\n");
  json.write("[");
  bool ok = true, first_row = true;
  std::string csv_row, json_row;
  auto row = [&](const std::string& requirement, const TracedReport& report, const SummaryTest& test) {
    const char* listed_word = listed == nullptr ? "" : (*listed)(requirement) ? "yes" : "no";
    const char* listed_json = listed == nullptr ? "null" : (*listed)(requirement) ? "true" : "false";
    const std::string link = test.link.empty() ? std::string() : report.to_pages + escaped_link(test.link);
    const char* status = test.passed ? "OK" : "KO";
    csv_row = csv_field(requirement) + ',' + listed_word + ',' + csv_field(report.label) + ',' +
              csv_field(test.service) + ',' + csv_field(test.test) + ',' + status + ',' + csv_field(link) + "\r\n";
    csv.write(csv_row);
    json_row = first_row ? "\n  {\"requirement\": " : ",\n  {\"requirement\": ";
    first_row = false;
    json_row += json_string(requirement) + ", \"listed\": " + listed_json + ", \"report\": " +
                json_string(report.label) + ", \"service\": " + json_string(test.service) +
                ", \"test\": " + json_string(test.test) + ", \"status\": \"" + status +
                "\", \"link\": " + json_string(link) + "}";
    json.write(json_row);
  };
  for (const TracedReport& report : reports) {
    // The requirements that cover every test of the run, of a service.
    SummaryHead head;
    std::string error;
    if (!read_summary(report.summary_file, head, [](const SummaryRequirement&) {}, error)) {
      say(report.summary_file + ": " + error);
      ok = false;
      continue;
    }
    std::map<std::uint32_t, const std::vector<std::string>*> of_service;
    for (const auto& [number, names] : head.service_requirements) of_service.emplace(number, &names);
    std::vector<const std::string*> names;
    const bool read = for_each_summary_test(
        report.summary_file,
        [&](const SummaryTest& test) {
          // Each requirement once per test, however many holders name it.
          names.clear();
          auto add = [&](const std::vector<std::string>& more) {
            for (const std::string& name : more) {
              if (std::none_of(names.begin(), names.end(), [&](const std::string* known) { return *known == name; })) {
                names.push_back(&name);
              }
            }
          };
          add(test.requirements);
          if (auto service = of_service.find(test.service_number); service != of_service.end()) {
            add(*service->second);
          }
          add(head.run_requirements);
          for (const std::string* name : names) row(*name, report, test);
        },
        error);
    if (!read) {
      say(report.summary_file + ": " + error);
      ok = false;
    }
  }
  json.write(first_row ? "]\n" : "\n]\n");
  return csv.commit() && json.commit() && ok;
}

}  // namespace html
