// Reads a ROD file and writes its requirement report, with a header file,
// and fails on any report that an XML reader would refuse, and on services
// that come out differently when formatted in pieces on two threads.
//
// Input layout: one mode byte, then the ROD file, then optionally the
// separator "\n===HEADER===\n" followed by the header file (-h). Mode bits:
// 0 verbose (-v), 1 element mode (-e), 2-3 the local 8-bit encoding
// (UTF-8, ISO-8859-1, ISO-8859-15, UTF-8), 4-5 the size of the pieces (1, 2,
// 5 or 40 ROD lines). The ASCII digits '0' to '3' thus select the four modes
// under UTF-8, '4' to '7' under Latin-1 and '8' to ';' under ISO-8859-15.
#include <unistd.h>

#include <libxml/parser.h>

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz_files.h"
#include "model/rod_release.h"
#include "reader/rod_diagnostics.h"
#include "reader/rod_read.h"
#include "text/local_encoding.h"
#include "text/utf8.h"
#include "model/rod_queries.h"
#include "writer/run_settings.h"
#include "writer/service_pieces.h"
#include "writer/xrd_pieces.h"
#include "writer/xrd_report.h"

namespace {

constexpr std::string_view kSeparator = "\n===HEADER===\n";
constexpr const char* kCharsets[] = {"UTF-8", "ISO-8859-1", "ISO-8859-15", "UTF-8"};
constexpr std::size_t kPieceWeights[] = {1, 2, 5, 40};

void ignore_problem(std::uint32_t, const char*, std::int64_t, const char*) {}
struct Paths {
  std::string rod = fuzz::scratch_file("input.rod");
  std::string report = fuzz::scratch_file("input.req.xml");
  std::string log = fuzz::scratch_file("run.log");
};
const Paths* paths = nullptr;

[[noreturn]] void fail(const char* why) {
  std::fprintf(stderr, "report_fuzzer: %s\n", why);
  std::abort();
}

// Whatever the input, the report must be a document that any XML reader
// takes: valid UTF-8, no NUL byte, well-formed to libxml2.
void check_readable(const std::string& report) {
  if (report.find('\0') != std::string::npos) fail("the report holds a NUL byte");
  if (!utf8_valid(report)) fail("the report is not valid UTF-8");
  xmlDocPtr document = xmlReadMemory(report.data(), static_cast<int>(report.size()), "report.xml",
                                     nullptr, XML_PARSE_HUGE | XML_PARSE_NONET |
                                                  XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (document == nullptr) fail("the report is not well-formed XML");
  xmlFreeDoc(document);
}

// The services written in pieces on two threads (on a fresh tree, whose
// verdicts the threads settle as they go) and one after the other must be
// the same bytes.
void check_pieces(const RunSettings& settings, std::size_t weight) {
  RodNode* report = rod_read(paths->rod.c_str());
  ReportStream pieces;
  xrd_write_services(pieces, report, settings, 2, weight);
  ReportStream whole;
  for (RodNode* service = rod_services(report); service != nullptr; service = rod_next(service))
    xrd_write_service(whole, service, settings);
  rod_release(report);
  if (pieces.contents() != whole.contents()) fail("the services differ when written in pieces");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  local_encoding_init();
  fuzz::start_quietly();
  rod_set_error_handler(ignore_problem);
  // The verbose echo of the requirements goes nowhere; libFuzzer reports on
  // the standard error stream.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  paths = new Paths;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return -1;  // no mode byte: not worth keeping
  const std::uint8_t mode = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string_view rod = rest;
  RunSettings settings;
  if (std::size_t at = rest.find(kSeparator); at != std::string_view::npos) {
    rod = rest.substr(0, at);
    settings.head_file_name = "header.txt";
    settings.header_lines = fuzz::lines_of(rest.substr(at + kSeparator.size()));
  }
  settings.verbose_mode = (mode & 1) != 0;
  settings.element_mode = (mode & 2) != 0;
  settings.log_file_name = paths->log.c_str();
  local_encoding_set(kCharsets[(mode >> 2) & 3]);
  fuzz::write_file(paths->rod, rod);
  unlink(paths->report.c_str());
  unlink(paths->log.c_str());

  RodNode* report = rod_read(paths->rod.c_str());
  if (report != nullptr) {
    const bool written = xrd_report_write(paths->report.c_str(), report, settings);
    std::fflush(stdout);
    if (!written) fail("no report written for a file that was read");
    check_readable(fuzz::read_file(paths->report));
    rod_release(report);
    check_pieces(settings, kPieceWeights[(mode >> 4) & 3]);
  }
  return 0;
}
