#pragma once
// Helper threads that take no signal: a handler (removing a temporary
// report, say) must run on the thread whose work it cleans up, as it would
// without helpers.

#include <pthread.h>

#include <csignal>
#include <system_error>
#include <thread>
#include <utility>

// Whether a helper can run beside the working thread at all; on one
// processor it would only take turns with it.
inline bool second_processor() { return std::thread::hardware_concurrency() >= 2; }

// Runs `work` on a new thread with every signal blocked. An empty thread
// when none can be started (a limited address space, say): the caller then
// does the work itself.
template <class Work>
std::thread start_quiet_thread(Work&& work) {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  std::thread thread;
  try {
    thread = std::thread(std::forward<Work>(work));
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
}
