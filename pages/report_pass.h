#pragma once
// One pass over a requirement report with libxml2's SAX parser, fed from a
// descriptor this code opened itself: libxml2 never opens a file or loads
// an entity, a DTD or anything from the network, its limits stay on, and a
// report that declares a document type is refused.

#include <string>

#include "pages/report_events.h"

namespace html {

struct ReadError {
  int line = 0;  // 0 when no line applies (a missing file)
  std::string message;
};

// True when the whole report was read; false with `error` set otherwise.
// Events already given before an error stand: the caller drops what it
// made of them.
bool read_report(const std::string& file, ReportEvents& events, ReadError& error);

}  // namespace html

namespace html {

// The REPORT_NAME of a report's REPORT_INFO, read from its first bytes with
// the same safeguards; empty when there is none or the file cannot be read.
std::string peek_report_name(const std::string& file);

}  // namespace html
