// Reads a report's summary as the campaign reads one (read_summary for the
// index, read_summary_tests for a comparison), then makes the campaign
// index of it as a merged run does: the summary found in two page
// directories, the index's own and other/, with no requirement list and no
// baseline. Checks:
//  - the readers refuse with a message in UTF-8, or give text in UTF-8, and
//    the index takes the summaries read_summary takes, and no other;
//  - index.html and every page under index.pages/: at most 4 MiB, valid
//    UTF-8 without controls or noncharacters, read by libxml2's HTML parser
//    without an error but its not knowing HTML5's elements, ids unique;
//    every link a relative path, escaped once, to a page the summary names
//    (into a requirement's entry), a file written, or an id of the index;
//  - requirements.csv: RFC 4180 in UTF-8, every row as long as the header;
//    requirements.json: valid JSON, a row per CSV row.
//
// Input: the summary's bytes.
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/campaign_view.h"
#include "campaign/index_writer.h"
#include "fuzz_files.h"
#include "output_checks.h"
#include "summaries/summary_reader.h"
#include "summaries/summary_tests.h"

namespace {

constexpr const char* kName = "report.summary.json";
// The page directories of the campaign, as the index reaches them.
constexpr const char* kDirectories[] = {"", "other/"};

void check_readers(const std::string& file, bool& read, bool& tests_read, html::SummaryHead& head,
                   std::vector<html::SummaryRequirement>& requirements) {
  std::string error;
  read = html::read_summary(
      file, head, [&](const html::SummaryRequirement& requirement) { requirements.push_back(requirement); }, error);
  const std::string what = "read_summary";
  if (read) {
    for (const std::string* text : {&head.report, &head.label, &head.page, &head.name, &head.status, &head.error})
      fuzz::check_utf8(what, *text);
    for (const html::SummaryRequirement& requirement : requirements) {
      fuzz::check_utf8(what + " requirement", requirement.name);
      fuzz::check_utf8(what + " requirement page", requirement.page);
    }
  } else {
    if (error.empty()) fuzz::fail(what, "refused without a message");
    fuzz::check_utf8(what + " message", error);
  }

  std::vector<html::TestOutcome> tests;
  error.clear();
  tests_read = html::read_summary_tests(file, {}, tests, error);
  if (tests_read) {
    for (const html::TestOutcome& test : tests) {
      fuzz::check_utf8("read_summary_tests service", test.service);
      fuzz::check_utf8("read_summary_tests test", test.test);
    }
  } else {
    if (error.empty()) fuzz::fail("read_summary_tests", "refused without a message");
    fuzz::check_utf8("read_summary_tests message", error);
    if (!tests.empty()) fuzz::fail("read_summary_tests", "refused, yet with tests");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::start_quietly();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::RunDir run;
  const std::string& directory = run.path();
  for (const char* pages : kDirectories) {
    std::filesystem::create_directories(directory + "/" + pages);
    fuzz::write_file(directory + "/" + pages + kName, bytes);
  }

  bool read = false, tests_read = false;
  html::SummaryHead head;
  std::vector<html::SummaryRequirement> requirements;
  check_readers(run.file(kName), read, tests_read, head, requirements);

  html::IndexWriter index(directory);
  if (!index.open()) fuzz::fail("the index", "not opened");
  html::CampaignView view(nullptr, nullptr);
  index.set_view(&view);
  // The copy in other/ may be refused for counts that the campaign's
  // totals cannot hold; the first is not.
  for (const char* pages : kDirectories) {
    const bool added = index.add_summary(directory + "/" + pages + kName, pages);
    if (added && !read) fuzz::fail("the index", "took a summary that read_summary refuses");
    if (!added && read && pages == kDirectories[0]) fuzz::fail("the index", "refused a summary that read_summary takes");
  }
  // A summary whose head is taken but whose test list breaks further on
  // leaves the traceability files short: the run says so and fails.
  if (!view.finish(directory) && tests_read) fuzz::fail("the campaign's files", "not written");
  if (!index.write()) fuzz::fail("the index", "not written");

  // The pages the summary names, and the entries of its requirements there.
  std::map<std::string, std::set<std::string>> named;
  if (read) {
    for (const char* pages : kDirectories) {
      named[fuzz::file_of(pages + head.page)];
      for (const html::SummaryRequirement& requirement : requirements) {
        const std::string& page = requirement.page.empty() ? head.page : requirement.page;
        named[fuzz::file_of(pages + page)].insert(fuzz::requirement_id(requirement.name));
      }
    }
  }
  const fuzz::Site site = fuzz::check_pages(directory);
  if (!site.pages.contains("index.html")) fuzz::fail("the index", "no index.html");
  fuzz::check_links(site, {"testreq_report.css"}, named);

  const auto rows = fuzz::check_csv("requirements.csv", fuzz::read_file(run.file("requirements.csv")));
  if (rows.empty()) fuzz::fail("requirements.csv", "no header");
  const nlohmann::json list = fuzz::check_json("requirements.json", fuzz::read_file(run.file("requirements.json")));
  if (!list.is_array() || list.size() + 1 != rows.size())
    fuzz::fail("requirements.json", "not a list of the rows of requirements.csv");
  return 0;
}
