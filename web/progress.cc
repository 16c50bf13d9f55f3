#include "web/progress.h"

#include <unistd.h>

#include <cstdio>

#include "web/messages.h"

namespace html {
namespace {

// From this many reports on, a terminal sees which one is being rendered.
constexpr std::size_t kProgressFrom = 5;

}  // namespace

Progress::Progress(std::size_t total)
    : total_(total), shown_(total >= kProgressFrom && isatty(STDERR_FILENO)) {}

Progress::~Progress() {
  if (shown_ && drawn_) std::fputc('\n', stderr);
}

void Progress::step(std::size_t number, const std::string& report) {
  if (!shown_) return;
  std::fprintf(stderr, "\r\033[K%s %zu/%zu %s", translate("messages", "rendering").c_str(), number,
               total_, report.c_str());
  std::fflush(stderr);
  drawn_ = true;
}

void Progress::before_message() {
  if (shown_ && drawn_) std::fputs("\r\033[K", stderr);
}

}  // namespace html
