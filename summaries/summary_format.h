#pragma once
// The summary of a report (PAGE.summary.json beside its page) is what the
// pass over a report leaves for the campaign, which is made from summaries
// alone: its file name and its field names are written here only, for the
// pass's summary writer and for the readers beside this file. The fields
// are described in trepgen-html(1).

#include <cstddef>
#include <string>
#include <string_view>

#include "web/markup.h"
#include "web/valid_text.h"

namespace html::summary {

inline constexpr std::string_view kFileSuffix = ".summary.json";

// The value of "format": the kind of file and its version; readers accept
// any version of the kind.
inline constexpr std::string_view kFormatVersion = "trepgen-html summary 2";
inline constexpr std::string_view kFormatKind = "trepgen-html summary";

// The head, in the order the file gives it; the two lists of tests come
// last, so that a reader wanting the head and the requirements stops early.
inline constexpr std::string_view kFormat = "format";
inline constexpr std::string_view kReport = "report";  // the report file as given
inline constexpr std::string_view kLabel = "label";    // its name in the campaign
inline constexpr std::string_view kPage = "page";
inline constexpr std::string_view kName = "name";      // its REPORT_NAME
inline constexpr std::string_view kStatus = "status";
inline constexpr std::string_view kError = "error";    // why it could not be read
inline constexpr std::string_view kTests = "tests";
inline constexpr std::string_view kPassed = "passed";
inline constexpr std::string_view kFailed = "failed";
inline constexpr std::string_view kServices = "services";
inline constexpr std::string_view kFailingServices = "failing_services";
inline constexpr std::string_view kTestsFound = "tests_found";
inline constexpr std::string_view kFailedFound = "failed_found";
inline constexpr std::string_view kRequirements = "requirements";
// Where the tests are: [first service number, page] for each run of
// services on one page, in order (version 2 on).
inline constexpr std::string_view kServicePages = "service_pages";
// The requirements named on the run, and [service number, [names]] for each
// service that names some: they cover every test of the run, of the service.
inline constexpr std::string_view kRunRequirements = "run_requirements";
inline constexpr std::string_view kServiceRequirements = "service_requirements";
inline constexpr std::string_view kFailedTests = "failed_tests";
// [service, test, status, service number, test number, [requirements named
// on the test or its elements]] each; the last three from version 2 on.
inline constexpr std::string_view kTestList = "test_list";

// An entry of "requirements": name, status, covering, failing, page, and
// the first failing tests as [service number, test number, service, test].
inline constexpr std::string_view kCovering = "covering";
inline constexpr std::string_view kFailing = "failing";
inline constexpr std::string_view kFirstFailing = "first_failing";
inline constexpr std::size_t kFirstFailingShown = 5;

// An entry of "failed_tests": service, test, failed_elements, and from
// version 2 on the service's and the test's numbers.
inline constexpr std::string_view kService = "service";
inline constexpr std::string_view kTest = "test";
inline constexpr std::string_view kFailedElements = "failed_elements";
inline constexpr std::string_view kServiceNumber = "service_number";
inline constexpr std::string_view kTestNumber = "test_number";

// A report's text as a summary holds it, and as the records of a run's
// tests hold it: cut past kShownTextBytes (no reader takes more), valid
// text. Either `text` itself or `scratch` made of it.
inline std::string_view kept_text(std::string_view text, std::string& scratch) {
  if (text.size() > kShownTextBytes) {
    scratch = valid_text(cut_text(text, kShownTextBytes));
    return scratch;
  }
  if (is_valid_text(text)) return text;
  scratch = valid_text(text);
  return scratch;
}

}  // namespace html::summary
