#include "text/temporary_file.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace temporary_file {
namespace {

// The temporary files that exist right now, for the signal handler. A page
// run keeps a few open at once (page, JUnit file, summary); more than this
// would be a fault of the caller, refused as "too many open files".
constexpr int kSlots = 16;
char armed_paths[kSlots][PATH_MAX + 1];
volatile std::sig_atomic_t armed[kSlots];
std::mutex slots_mutex;

void remove_and_die(int signal_number) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (armed[slot]) unlink(armed_paths[slot]);
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

constexpr int kGuardedSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};

void guarded_signals(sigset_t& set) {
  sigemptyset(&set);
  for (int signal_number : kGuardedSignals) sigaddset(&set, signal_number);
}

void guard_signals_once() {
  static const bool guarded = [] {
    // A file-size limit becomes a failed write, like a full device, instead
    // of killing the run with the temporary file in place.
    std::signal(SIGXFSZ, SIG_IGN);
    for (int signal_number : kGuardedSignals) {
      struct sigaction current {};
      sigaction(signal_number, nullptr, &current);
      if (current.sa_handler != SIG_DFL) continue;  // left ignored, as nohup asks
      struct sigaction handler {};
      handler.sa_handler = remove_and_die;
      sigemptyset(&handler.sa_mask);
      sigaction(signal_number, &handler, nullptr);
    }
    return true;
  }();
  (void)guarded;
}

// Runs `change` on the slots with the guarded signals held back, so that
// the handler never sees a half-written name.
template <class Change>
auto with_slots(Change&& change) {
  sigset_t guarded, before;
  guarded_signals(guarded);
  pthread_sigmask(SIG_BLOCK, &guarded, &before);
  std::lock_guard lock(slots_mutex);
  auto result = change();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return result;
}

int slot_of(const std::string& name) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (armed[slot] && name == armed_paths[slot]) return slot;
  }
  return -1;
}

}  // namespace

std::string name_pattern(std::string_view target) {
  constexpr std::size_t kNameMax = 255;
  constexpr std::string_view kUnique = ".XXXXXX.tmp";
  const std::size_t slash = target.rfind('/');
  const std::size_t base_length = slash == std::string_view::npos ? target.size() : target.size() - slash - 1;
  if (base_length + kUnique.size() <= kNameMax) return std::string(target) + std::string(kUnique);
  return std::string(target.substr(0, slash == std::string_view::npos ? 0 : slash + 1)) + ".trepgen" +
         std::string(kUnique);
}

int create(const std::string& pattern, std::string& name) {
  guard_signals_once();
  if (pattern.size() > PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int error = 0;
  const int fd = with_slots([&] {
    int slot = 0;
    while (slot < kSlots && armed[slot]) ++slot;
    if (slot == kSlots) {
      error = EMFILE;
      return -1;
    }
    std::memcpy(armed_paths[slot], pattern.c_str(), pattern.size() + 1);
    const int created = mkostemps(armed_paths[slot], 4, O_CLOEXEC);
    if (created < 0) {
      error = errno;
      return -1;
    }
    armed[slot] = 1;
    name = armed_paths[slot];
    return created;
  });
  if (fd < 0) errno = error;
  return fd;
}

void forget(const std::string& name) {
  with_slots([&] {
    if (const int slot = slot_of(name); slot >= 0) armed[slot] = 0;
    return 0;
  });
}

void discard(const std::string& name) {
  with_slots([&] {
    unlink(name.c_str());
    if (const int slot = slot_of(name); slot >= 0) armed[slot] = 0;
    return 0;
  });
}

int descriptor_of_name(std::string_view name) {
  if (name == "/dev/stdout") return STDOUT_FILENO;
  if (name == "/dev/stderr") return STDERR_FILENO;
  for (std::string_view directory : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!name.starts_with(directory)) continue;
    const std::string_view digits = name.substr(directory.size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
      return -1;
    }
    return std::atoi(std::string(digits).c_str());
  }
  return -1;
}

}  // namespace temporary_file
