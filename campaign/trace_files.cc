#include "campaign/trace_files.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "summaries/summary_reader.h"
#include "summaries/summary_tests.h"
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

// The requirements named on each service, by its number: the first entry
// of a number counts, as a summary lists them in order.
class ServiceRequirements {
 public:
  explicit ServiceRequirements(const SummaryHead& head) {
    entries_.reserve(head.service_requirements.size());
    for (const auto& [number, names] : head.service_requirements) entries_.emplace_back(number, &names);
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.first < b.first; });
    entries_.erase(std::unique(entries_.begin(), entries_.end(),
                               [](const Entry& a, const Entry& b) { return a.first == b.first; }),
                   entries_.end());
  }
  const std::vector<std::string>* find(std::uint32_t number) const {
    auto found = std::lower_bound(entries_.begin(), entries_.end(), number,
                                  [](const Entry& entry, std::uint32_t wanted) { return entry.first < wanted; });
    return found != entries_.end() && found->first == number ? found->second : nullptr;
  }

 private:
  using Entry = std::pair<std::uint32_t, const std::vector<std::string>*>;
  std::vector<Entry> entries_;
};

// The rows of one report into `file`; false with `error` set when its
// summary cannot be read to the end.
bool write_rows(TraceWriter& writer, OutputFile& file, const TracedReport& report, const SummaryHead& head,
                const ServiceRequirements& of_service, std::string& error) {
  writer.begin_report(report.label);
  std::vector<const std::string*> names;
  return for_each_report_test(
      report.summary_file, report.recorded,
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
        if (test.service_requirements_known) {
          add(test.service_requirements);
        } else if (const std::vector<std::string>* service = of_service.find(test.service_number)) {
          add(*service);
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
      error, &head);
}

}  // namespace

bool write_trace_files(const std::string& directory, const std::vector<TracedReport>& reports,
                       const std::function<bool(const std::string& name)>* listed) {
  OutputFile csv(fs::path(directory) / "trace.csv");
  OutputFile json(fs::path(directory) / "trace.json");
  if (!csv.open() || !json.open()) return false;
  csv.write("requirement,listed,report,service,test,status,link\r\n");
  json.write("[");
  // The two files hold the same rows: each report's head is read once, and
  // its list of tests by a reader for each file, JSON on a second thread
  // that is joined before the next report.
  TraceWriter csv_rows(TraceFormat::kCsv, listed), json_rows(TraceFormat::kJson, listed);
  bool ok = true;
  for (const TracedReport& report : reports) {
    // The requirements that cover every test of the run, of a service.
    SummaryHead head;
    std::string error;
    // A report of this run gives its services' requirements with its
    // tests; a summary of another gives them in its head.
    const bool from_head = report.recorded.records == nullptr;
    if (!read_summary(report.summary_file, head, [](const SummaryRequirement&) {}, error, from_head)) {
      say(report.summary_file + ": " + error);
      ok = false;
      continue;
    }
    const ServiceRequirements of_service(head);
    bool json_read = true;
    std::string json_error;
    std::exception_ptr json_failure;
    bool csv_read = true;
    {
      std::jthread json_thread([&] {
        try {
          json_read = write_rows(json_rows, json, report, head, of_service, json_error);
        } catch (...) {
          json_failure = std::current_exception();
        }
      });
      csv_read = write_rows(csv_rows, csv, report, head, of_service, error);
    }
    if (json_failure) std::rethrow_exception(json_failure);
    if (!csv_read || !json_read) {
      say(report.summary_file + ": " + (csv_read ? json_error : error));
      ok = false;
    }
  }
  csv.write(csv_rows.ready(true));
  json.write(json_rows.ready(true));
  json.write(json_rows.any_row() ? "\n]\n" : "]\n");
  return csv.commit() && json.commit() && ok;
}

}  // namespace html
