#include "campaign/trace_files.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "campaign/summary_reader.h"
#include "campaign/summary_tests.h"
#include "web/csv_json.h"
#include "web/markup.h"
#include "web/messages.h"
#include "web/output_file.h"

namespace fs = std::filesystem;

namespace html {
namespace {

enum class TraceFormat { kCsv, kJson };

// A file's rows are written in pieces of about this size.
constexpr std::size_t kRowsPiece = 256u << 10;
// Requirement names escaped once and kept for the rows that follow; a
// summary naming more than this many starts the cache afresh.
constexpr std::size_t kNamesKept = 1u << 16;

// One of the two files. A row repeats the requirement's name, the report,
// the test and its link: each is escaped once, when it first comes, not
// once per row.
class TraceWriter {
 public:
  TraceWriter(TraceFormat format, const std::function<bool(const std::string&)>* listed)
      : format_(format), listed_(listed) {}

  void begin_report(const std::string& label) {
    report_.clear();
    field(report_, label);
  }

  void begin_test(const TracedReport& report, const SummaryTest& test) {
    service_.clear();
    field(service_, test.service);
    test_.clear();
    field(test_, test.test);
    link_.clear();
    if (!test.link.empty()) {
      // The tests of a page share its escaped path; the anchor is plain.
      const std::size_t hash = test.link.rfind('#');
      const std::string_view page = std::string_view(test.link).substr(0, hash);
      if (page != page_) {
        page_.assign(page);
        escaped_page_ = uri_escaped_path(page);
      }
      std::string link = report.to_pages;
      link += escaped_page_;
      if (hash != std::string::npos) link.append(test.link, hash);
      field(link_, link);
    } else {
      field(link_, "");
    }
    status_ = test.passed ? "OK" : "KO";
  }

  void row(const std::string& requirement) {
    const Name& name = named(requirement);
    if (format_ == TraceFormat::kCsv) {
      out_ += name.text;
      out_ += ',';
      out_ += name.listed;
      out_ += ',';
      out_ += report_;
      out_ += ',';
      out_ += service_;
      out_ += ',';
      out_ += test_;
      out_ += ',';
      out_ += status_;
      out_ += ',';
      out_ += link_;
      out_ += "\r\n";
    } else {
      out_ += first_row_ ? "\n  {\"requirement\": " : ",\n  {\"requirement\": ";
      first_row_ = false;
      out_ += name.text;
      out_ += ", \"listed\": ";
      out_ += name.listed;
      out_ += ", \"report\": ";
      out_ += report_;
      out_ += ", \"service\": ";
      out_ += service_;
      out_ += ", \"test\": ";
      out_ += test_;
      out_ += ", \"status\": \"";
      out_ += status_;
      out_ += "\", \"link\": ";
      out_ += link_;
      out_ += '}';
    }
  }

  // What is ready to be written; empty once taken.
  std::string_view ready(bool all) const {
    return all || out_.size() >= kRowsPiece ? std::string_view(out_) : std::string_view();
  }
  void taken() { out_.clear(); }
  bool any_row() const { return !first_row_; }

 private:
  struct Name {
    std::string text;
    const char* listed;
  };

  void field(std::string& into, std::string_view text) const {
    if (format_ == TraceFormat::kCsv) {
      append_csv_field(into, text);
    } else {
      append_json_text(into, text);
    }
  }

  const Name& named(const std::string& requirement) {
    auto found = names_.find(requirement);
    if (found != names_.end()) return found->second;
    if (names_.size() >= kNamesKept) names_.clear();
    Name name;
    field(name.text, requirement);
    const bool csv = format_ == TraceFormat::kCsv;
    if (listed_ == nullptr) {
      name.listed = csv ? "" : "null";
    } else if ((*listed_)(requirement)) {
      name.listed = csv ? "yes" : "true";
    } else {
      name.listed = csv ? "no" : "false";
    }
    return names_.emplace(requirement, std::move(name)).first->second;
  }

  TraceFormat format_;
  const std::function<bool(const std::string&)>* listed_;
  std::unordered_map<std::string, Name> names_;
  std::string report_, service_, test_, link_;
  const char* status_ = "OK";
  std::string page_, escaped_page_;
  std::string out_;
  bool first_row_ = true;
};

// The rows of every report into `file`. Summaries that cannot be read are
// said when `speak` (one of the two files says it), and make it false.
bool write_rows(TraceWriter& writer, OutputFile& file, const std::vector<TracedReport>& reports, bool speak) {
  bool ok = true;
  for (const TracedReport& report : reports) {
    // The requirements that cover every test of the run, of a service.
    SummaryHead head;
    std::string error;
    if (!read_summary(report.summary_file, head, [](const SummaryRequirement&) {}, error)) {
      if (speak) say(report.summary_file + ": " + error);
      ok = false;
      continue;
    }
    writer.begin_report(report.label);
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
          if (names.empty()) return;
          writer.begin_test(report, test);
          for (const std::string* name : names) writer.row(*name);
          if (const std::string_view piece = writer.ready(false); !piece.empty()) {
            file.write(piece);
            writer.taken();
          }
        },
        error);
    if (!read) {
      if (speak) say(report.summary_file + ": " + error);
      ok = false;
    }
  }
  file.write(writer.ready(true));
  writer.taken();
  return ok;
}

}  // namespace

bool write_trace_files(const std::string& directory, const std::vector<TracedReport>& reports,
                       const std::function<bool(const std::string& name)>* listed) {
  OutputFile csv(fs::path(directory) / "trace.csv");
  OutputFile json(fs::path(directory) / "trace.json");
  if (!csv.open() || !json.open()) return false;
  csv.write("requirement,listed,report,service,test,status,link\r\n");
  json.write("[");
  // The two files hold the same rows: each is made from the summaries by a
  // reader of its own, JSON on a second thread, joined before either file
  // is put in place.
  TraceWriter json_rows(TraceFormat::kJson, listed);
  bool json_ok = true;
  bool csv_ok = true;
  std::exception_ptr json_failure;
  {
    std::jthread json_thread([&] {
      try {
        json_ok = write_rows(json_rows, json, reports, false);
      } catch (...) {
        json_failure = std::current_exception();
      }
    });
    TraceWriter csv_rows(TraceFormat::kCsv, listed);
    csv_ok = write_rows(csv_rows, csv, reports, true);
  }
  if (json_failure) std::rethrow_exception(json_failure);
  json.write(json_rows.any_row() ? "\n]\n" : "]\n");
  return csv.commit() && json.commit() && csv_ok && json_ok;
}

}  // namespace html
