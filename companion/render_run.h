#pragma once
// One run of the companion: each report read once, in one streaming pass
// that makes its pages, its JUnit suites and its summary; then the index
// from the summaries. Or, with --merge, the index alone from the summaries
// found in page directories.

#include "companion/command_line.h"

namespace html {

// 0 when everything was written, 1 when a report or a file failed (the
// others still done), 2 when the style sheet is missing.
int render_run(const Options& options);

}  // namespace html
