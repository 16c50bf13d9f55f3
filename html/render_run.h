#pragma once
// One run of the companion: every report read once, rendered as a page
// and gathered into the JUnit file as asked, then the index page.

#include "html/command_line.h"

namespace html {

// 0 when everything was written, 1 when a report or a file failed (the
// others still done), 2 when the style sheets are missing.
int render_run(const Options& options);

}  // namespace html
