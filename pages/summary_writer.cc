/*
 * Gathers a report's summary during the pass and writes it at the end. run and run_entry keep the
 * status and name. service_start, test_start, requirement, element, test_end and service_end count
 * tests, failures and requirement coverage, and test_end and service_end write list entries
 * straight into three spools, which open must create first. commit writes the head, requirements,
 * service pages and run requirements, then copies the three spools in. write_unreadable writes a
 * short summary with an error and zero counts instead.
 */
#include "pages/summary_writer.h"

#include <cstdio>
#include <utility>

#include "summaries/summary_format.h"
#include "web/csv_json.h"
#include "web/markup.h"
#include "web/output_file.h"
#include "web/valid_text.h"

namespace html {

// A text of the report as the summary keeps it.
void append_json_string(std::string& out, std::string_view text) {
  std::string scratch;
  append_json_text(out, summary::kept_text(text, scratch));
}

namespace {

// `"NAME":` in an entry of a list, opening the entry when it is the first.
void entry_field(std::string& out, std::string_view name, bool first = false) {
  // The caller writes the value after the colon and closes the entry with its brace.
  out += first ? "{\"" : ",\"";
  out += name;
  out += "\":";
}

}  // namespace

SummaryWriter::SummaryWriter(std::string file, std::string directory)
    : file_(std::move(file)), directory_(std::move(directory)) {}

bool SummaryWriter::open() {
  // All three spools go in one directory; the first that fails to open keeps the rest from being
  // opened.
  return test_list_.open(directory_) && failed_list_.open(directory_) && service_requirement_list_.open(directory_);
}

void SummaryWriter::add_failing(RequirementCount& count, const TestRef& test) {
  // A requirement lists at most kFirstFailingShown tests, each pair of service and test once; the
  // check runs over that short list.
  if (count.first_failing.size() >= summary::kFirstFailingShown) return;
  for (const TestRef& known : count.first_failing) {
    if (known.service == test.service && known.test == test.test) return;
  }
  count.first_failing.push_back(test);
}

void SummaryWriter::run(const Attributes& attributes) {
  for (const auto& [name, value] : attributes) {
    // With several STATUS attributes the last one wins.
    if (name == "STATUS") status_ = value;
  }
}

void SummaryWriter::run_entry(std::string_view element, const Attributes& attributes) {
  if (element != "REPORT_INFO") return;
  for (const auto& [name, value] : attributes) {
    // The first non-empty REPORT_NAME is kept; later ones are ignored.
    if (name == "REPORT_NAME" && name_.empty()) name_ = value;
  }
}

void SummaryWriter::requirement(const Holder& holder, const Requirement& requirement) {
  // try_emplace finds or adds the count, and requirement_order_ keeps the names in the order they
  // were first met, for commit.
  auto [entry, added] = requirements_.try_emplace(std::string(requirement.name));
  if (added) requirement_order_.push_back(entry->first);
  RequirementCount& count = entry->second;
  // Any mention with a status other than OK makes the requirement KO for good.
  if (requirement.status != "OK") count.ko = true;
  // A test covers a requirement named on it, on one of its elements, on
  // its service or on the run; each test counted once.
  if (holder.level == Level::kRun) {
    // A run's requirement is counted in commit from the run's totals, not here.
    count.on_run = true;
  } else if (holder.level == Level::kService) {
    // The per-service counts belong to the service whose sequence they hold; a count last touched
    // in an earlier service starts again at zero.
    if (count.service != service_sequence_) {
      count.service = service_sequence_;
      count.tests_in_service = count.failed_in_service = 0;
    }
    // Registered once per service, so service_end settles it once.
    if (!count.on_service) {
      service_requirements_.push_back(&count);
      service_requirement_names_.push_back(entry->first);
    }
    count.on_service = true;
  } else if (count.last_test != test_sequence_) {
    count.last_test = test_sequence_;
    if (count.service != service_sequence_) {
      count.service = service_sequence_;
      count.tests_in_service = count.failed_in_service = 0;
      count.on_service = false;
    }
    // tests_in_service and failed_in_service tell service_end which tests counted themselves, so a
    // requirement also on the service does not count them twice.
    ++count.tests_in_service;
    ++count.covering;
    // Listed on the test's line written by test_end.
    test_requirements_.push_back(entry->first);
    if (test_failed_) {
      ++count.failed_in_service;
      ++count.failing;
      add_failing(count, TestRef{service_number_, test_number_, std::string(holder.service),
                                 std::string(holder.test)});
    }
  }
}

void SummaryWriter::service_end(const Service&) {
  // The tests of the service that did not name the service's requirements
  // themselves.
  for (RequirementCount* count : service_requirements_) {
    // Example: a service of 10 tests, 3 failing, whose requirement 4 of its tests named
    // themselves, 1 of them failing: covering gains 6 and failing gains 2.
    count->covering += service_tests_ - count->tests_in_service;
    count->failing += service_failed_ - count->failed_in_service;
    count->on_service = false;
    // add_failing skips tests already listed and stops at its limit, so repeats here do no harm.
    for (const TestRef& test : service_failed_first_) add_failing(*count, test);
  }
  service_requirements_.clear();
  if (!service_requirement_names_.empty()) {
    // Entries are written as [service number,[names]], comma-led after the first, so commit copies
    // the spool as is between brackets.
    std::string entry = services_with_requirements_++ == 0 ? "\n  [" : ",\n  [";
    entry += std::to_string(service_number_) + ",[";
    for (std::size_t at = 0; at < service_requirement_names_.size(); ++at) {
      if (at > 0) entry += ',';
      append_json_string(entry, service_requirement_names_[at]);
    }
    entry += "]]";
    service_requirement_list_.append(entry);
    // records_ is optional; when null, only the spool gets the entry.
    if (records_ != nullptr) records_->add_service(service_number_, service_requirement_names_);
    service_requirement_names_.clear();
  }
}

void SummaryWriter::service_start(const Service& service) {
  // A sequence of this pass, unlike service.number, lets a count tell whether it was last touched
  // in this service.
  ++service_sequence_;
  service_number_ = service.number;
  service_failed_first_.clear();
  service_tests_ = service_failed_ = 0;
  ++services_;
  if (service.status == "KO") ++failing_services_;
  // tests_, passed_ and failed_ add up the counts each service declares, while tests_found_ and
  // failed_found_ count the tests test_end actually meets.
  tests_ += service.tests;
  passed_ += service.passed;
  failed_ += service.failed;
}

void SummaryWriter::test_start(const Service&, const Test& test) {
  ++test_sequence_;
  test_number_ = test.number;
  // Any status other than OK counts as failed.
  test_failed_ = test.status != "OK";
  failed_elements_.clear();
  test_requirements_.clear();
}

void SummaryWriter::element(const Holder& holder, std::string_view status) {
  if (status == "OK") return;
  if (!failed_elements_.empty()) failed_elements_ += ',';
  // failed_elements_ grows into a comma-separated list of JSON strings for the test's failed
  // entry.
  append_json_string(failed_elements_, holder.element);
}

void SummaryWriter::test_end(const Service& service, const Test& test) {
  // Each line is [service name, test name, status, service number, test number, [requirements]].
  std::string line = tests_found_ == 0 ? "\n  [" : ",\n  [";
  append_json_string(line, service.name);
  line += ',';
  append_json_string(line, test.name);
  line += ',';
  append_json_string(line, test.status);
  line += ',' + std::to_string(service.number) + ',' + std::to_string(test.number) + ",[";
  for (std::size_t at = 0; at < test_requirements_.size(); ++at) {
    if (at > 0) line += ',';
    append_json_string(line, test_requirements_[at]);
  }
  line += "]]";
  test_list_.append(line);
  if (records_ != nullptr) {
    records_->add(service.number, test.number, test.status == "OK", service.name, test.name, test_requirements_);
  }
  ++tests_found_;
  ++service_tests_;
  if (!test_failed_) return;
  ++service_failed_;
  const TestRef failed{service.number, test.number, std::string(service.name), std::string(test.name)};
  // Two capped lists: the service's, for its requirements in service_end, and the run's, for run
  // requirements in commit.
  if (service_failed_first_.size() < summary::kFirstFailingShown) service_failed_first_.push_back(failed);
  if (run_failed_first_.size() < summary::kFirstFailingShown) run_failed_first_.push_back(failed);
  // Requirements already met on this service take the failed test now; service_end offers it
  // again, and add_failing skips the repeat.
  for (RequirementCount* count : service_requirements_) add_failing(*count, failed);
  line = failed_found_ == 0 ? "\n  " : ",\n  ";
  entry_field(line, summary::kService, true);
  append_json_string(line, service.name);
  entry_field(line, summary::kTest);
  append_json_string(line, test.name);
  entry_field(line, summary::kFailedElements);
  line += '[';
  line += failed_elements_;
  line += ']';
  entry_field(line, summary::kServiceNumber);
  line += std::to_string(service.number);
  entry_field(line, summary::kTestNumber);
  line += std::to_string(test.number);
  line += '}';
  failed_list_.append(line);
  ++failed_found_;
}

namespace {

// `"NAME": ` on a line of its own in the head.
void head_field(std::string& out, std::string_view name, bool first = false) {
  out += first ? "{\n\"" : ",\n\"";
  out += name;
  out += "\": ";
}

void head_number(std::string& out, std::string_view name, std::int64_t value) {
  head_field(out, name);
  out += std::to_string(value);
}

void append_identity(std::string& out, const SummaryWriter::Identity& identity) {
  head_field(out, summary::kFormat, true);
  append_json_string(out, summary::kFormatVersion);
  head_field(out, summary::kReport);
  append_json_string(out, identity.report);
  head_field(out, summary::kLabel);
  append_json_string(out, identity.label);
  head_field(out, summary::kPage);
  append_json_string(out, identity.page);
}

// Ends the list before and opens the list NAME.
void next_list(std::string& out, std::string_view name) {
  out += ']';
  head_field(out, name);
  out += '[';
}

}  // namespace

// The file is built in a string that is written out and cleared once it passes 1 MiB, so long
// lists never sit whole in memory.
bool SummaryWriter::commit(const Identity& identity, const Pages& pages) {
  OutputFile file(file_);
  if (!file.open()) return false;
  std::string out;
  append_identity(out, identity);
  head_field(out, summary::kName);
  append_json_string(out, name_);
  head_field(out, summary::kStatus);
  append_json_string(out, status_);
  head_number(out, summary::kTests, tests_);
  head_number(out, summary::kPassed, passed_);
  head_number(out, summary::kFailed, failed_);
  head_number(out, summary::kServices, services_);
  head_number(out, summary::kFailingServices, failing_services_);
  head_number(out, summary::kTestsFound, tests_found_);
  head_number(out, summary::kFailedFound, failed_found_);
  head_field(out, summary::kRequirements);
  out += '[';
  bool first = true;
  for (const std::string& name : requirement_order_) {
    // at, not [], since requirements_ is const here; every name in requirement_order_ was added to
    // requirements_.
    const RequirementCount& count = requirements_.at(name);
    // A requirement of the run is covered by every test of it.
    std::int64_t covering = count.on_run ? tests_found_ : count.covering;
    std::int64_t failing = count.on_run ? failed_found_ : count.failing;
    out += first ? "\n  " : ",\n  ";
    first = false;
    entry_field(out, summary::kName, true);
    append_json_string(out, name);
    entry_field(out, summary::kStatus);
    out += count.ko ? "\"KO\"" : "\"OK\"";
    entry_field(out, summary::kCovering);
    out += std::to_string(covering);
    entry_field(out, summary::kFailing);
    out += std::to_string(failing);
    entry_field(out, summary::kPage);
    // Without a requirement callback, every requirement points at the report's own page.
    append_json_string(out, pages.requirement ? pages.requirement(name) : identity.page);
    entry_field(out, summary::kFirstFailing);
    out += '[';
    const std::vector<TestRef>& first = count.on_run ? run_failed_first_ : count.first_failing;
    for (std::size_t at = 0; at < first.size(); ++at) {
      out += at == 0 ? "[" : ",[";
      out += std::to_string(first[at].service) + ',' + std::to_string(first[at].test) + ',';
      append_json_string(out, first[at].service_name);
      out += ',';
      append_json_string(out, first[at].test_name);
      out += ']';
    }
    out += "]}";
    if (out.size() > (1u << 20)) {
      file.write(out);
      out.clear();
    }
  }
  // The pages of the services, a run of services on one page at a time.
  next_list(out, summary::kServicePages);
  std::string last_page;
  bool first_page = true;
  // Services are numbered from 1 to services_, and a run of services on one page gives one entry
  // for its first: services 1 to 3 on page A and 4 on page B give [1,A] and [4,B].
  for (std::uint32_t number = 1; number <= static_cast<std::uint32_t>(services_); ++number) {
    std::string page = pages.service ? pages.service(number) : identity.page;
    if (page == last_page) continue;
    out += first_page ? "\n  [" : ",\n  [";
    first_page = false;
    out += std::to_string(number) + ',';
    append_json_string(out, page);
    out += ']';
    last_page = std::move(page);
    // A report of many services starts a run at almost every one.
    if (out.size() > (1u << 20)) {
      file.write(out);
      out.clear();
    }
  }
  next_list(out, summary::kRunRequirements);
  bool first_name = true;
  for (const std::string& name : requirement_order_) {
    if (!requirements_.at(name).on_run) continue;
    if (!first_name) out += ',';
    first_name = false;
    append_json_string(out, name);
  }
  // The spool's entries are already comma-led, so they are copied between the brackets unchanged.
  next_list(out, summary::kServiceRequirements);
  file.write(out);
  service_requirement_list_.copy(0, service_requirement_list_.size(), [&](std::string_view piece) { file.write(piece); });
  out.clear();
  // The lists of tests, whose entries the pass has written already.
  next_list(out, summary::kFailedTests);
  file.write(out);
  failed_list_.copy(0, failed_list_.size(), [&](std::string_view piece) { file.write(piece); });
  out.clear();
  next_list(out, summary::kTestList);
  file.write(out);
  test_list_.copy(0, test_list_.size(), [&](std::string_view piece) { file.write(piece); });
  // Closes the test list and then the whole object.
  file.write("]\n}\n");
  // A spool that failed while written or copied makes commit return false before the file is
  // committed.
  if (test_list_.failed() || failed_list_.failed() || service_requirement_list_.failed()) return false;
  return file.commit();
}

bool SummaryWriter::write_unreadable(const std::string& file_name, const Identity& identity,
                                     const std::string& message) {
  OutputFile file(file_name);
  if (!file.open()) return false;
  std::string out;
  append_identity(out, identity);
  head_field(out, summary::kStatus);
  append_json_string(out, "KO");
  head_field(out, summary::kError);
  append_json_string(out, message);
  // An unreadable report still carries the counts, at 0, and the lists, empty.
  for (std::string_view name : {summary::kTests, summary::kPassed, summary::kFailed}) head_number(out, name, 0);
  for (std::string_view name : {summary::kRequirements, summary::kFailedTests, summary::kTestList}) {
    head_field(out, name);
    out += "[]";
  }
  out += "\n}\n";
  file.write(out);
  return file.commit();
}

}  // namespace html
