#pragma once
// Output made of numbered pieces that can be formatted independently. A large
// report spends as much time formatting as reading; where a second processor
// is free, a helper thread formats pieces ahead while this thread formats
// others and writes every piece in its turn. The bytes are the same with any
// number of threads: only the order of the work changes, never the order of
// the output.

#include <cstddef>
#include <functional>

#include "writer/report_stream.h"

// Formats one piece into an empty in-memory stream that keeps its echo.
using PieceWork = std::function<void(ReportStream&)>;

// Takes the pieces from `claim`, one call at a time and in order, until it
// returns an empty work; runs each work on this thread or the helper, and
// `commit` on this thread for every piece in claim order. With `threads`
// below 2, or where no thread can be started, everything happens here. An
// exception from any call stops the work and is thrown here once the helper
// has stopped. Works read shared data only.
void format_in_order(unsigned threads, const std::function<PieceWork()>& claim,
                     const std::function<void(const ReportStream&)>& commit);

// Two where a second processor is free, else one.
unsigned formatting_threads();
