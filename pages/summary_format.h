#pragma once
// The summary of a report (PAGE.summary.json beside its page) is what the
// pass over a report leaves for the campaign, which is made from summaries
// alone: its file name and its field names are written here only, for the
// writer beside this file and for the campaign's readers. The fields are
// described in trepgen-html(1).

#include <string_view>

namespace html::summary {

inline constexpr std::string_view kFileSuffix = ".summary.json";

// The value of "format": the kind of file and its version; readers accept
// any version of the kind.
inline constexpr std::string_view kFormatVersion = "trepgen-html summary 1";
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
inline constexpr std::string_view kFailedTests = "failed_tests";
inline constexpr std::string_view kTestList = "test_list";  // [service, test, status] each

// An entry of "requirements": name, status, covering, failing, page.
inline constexpr std::string_view kCovering = "covering";
inline constexpr std::string_view kFailing = "failing";

// An entry of "failed_tests": service, test, failed_elements.
inline constexpr std::string_view kService = "service";
inline constexpr std::string_view kTest = "test";
inline constexpr std::string_view kFailedElements = "failed_elements";

}  // namespace html::summary
