#include "writer/report_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "text/local_encoding.h"
#include "text/tool_messages.h"
#include "writer/run_settings.h"

namespace {

// The temporary file being written, for the signal handler: it must not be
// left behind when the run is interrupted.
char armed_path[PATH_MAX + 1];
volatile std::sig_atomic_t armed = 0;

void remove_and_die(int signal_number) {
  if (armed) unlink(armed_path);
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

mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Beside the report, named after it with a unique part; a short name when
// the report's own name leaves no room for that part.
std::string temporary_template(const std::string& output_name) {
  constexpr std::size_t kNameMax = 255;
  constexpr std::string_view kUnique = ".XXXXXX.tmp";
  const std::size_t slash = output_name.rfind('/');
  const std::size_t base_length =
      slash == std::string::npos ? output_name.size() : output_name.size() - slash - 1;
  if (base_length + kUnique.size() <= kNameMax) return output_name + std::string(kUnique);
  return output_name.substr(0, slash == std::string::npos ? 0 : slash + 1) + ".trepgen" +
         std::string(kUnique);
}

// The names of the process's own descriptors. Through a file they would be
// replaced like any report, which with a redirected standard output turns
// /dev/stdout itself into a regular file; the descriptor is written instead,
// at its own position and in its own mode, as shells and pipelines expect.
int descriptor_of_name(std::string_view name) {
  if (name == "/dev/stdout") return STDOUT_FILENO;
  if (name == "/dev/stderr") return STDERR_FILENO;
  for (std::string_view directory : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!name.starts_with(directory)) continue;
    const std::string_view digits = name.substr(directory.size());
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
      return -1;
    }
    return std::stoi(std::string(digits));
  }
  return -1;
}

void report_input_refused(const std::string& output_name) {
  const QString message =
      QCoreApplication::translate("Error message for the trepgen tool",
                                  "%1: Report \"%2\" is an input file, not written.\n",
                                  "%1 is the file name of the tool involved, %2 a name of file")
          .arg(QLatin1String(kWriterApiName), local8_to_qstring(output_name));
  message_print(message, stderr);
}

}  // namespace

ReportFile::ReportFile(const char* output_name) : output_name_(output_name) {}

ReportFile::~ReportFile() { discard(); }

bool ReportFile::create(ReportStream& stream, const RunSettings& settings) {
  guard_signals_once();
  const std::string failure_name = output_name_ + ".tmp";
  struct stat target {};
  const bool exists = !output_name_.empty() && stat(output_name_.c_str(), &target) == 0;
  if (exists && settings.rod_files.contains(target.st_dev, target.st_ino)) {
    report_input_refused(output_name_);
    return false;
  }
  if (const int descriptor = descriptor_of_name(output_name_); descriptor >= 0) {
    fd_ = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) {
      xrd_error_report(1, output_name_.c_str());
      return false;
    }
    stream.attach(fd_);
    return true;
  }
  if (exists && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
    // A device, FIFO or socket is no file to replace: -o/dev/stdout writes
    // on the standard output and /dev/null stays a device.
    fd_ = open(output_name_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      xrd_error_report(1, output_name_.c_str());
      return false;
    }
    stream.attach(fd_);
    return true;
  }
  const mode_t mode = exists && S_ISREG(target.st_mode) ? target.st_mode & 0777 : new_file_mode();
  if (output_name_.empty()) {
    xrd_error_report(1, failure_name.c_str());
    return false;
  }
  std::string name = temporary_template(output_name_);
  if (name.size() > PATH_MAX) {
    xrd_error_report(1, failure_name.c_str());
    return false;
  }
  // A signal between the creation and the arming would leave the file
  // behind; held back until the handler knows the name.
  sigset_t guarded, before;
  guarded_signals(guarded);
  pthread_sigmask(SIG_BLOCK, &guarded, &before);
  std::memcpy(armed_path, name.c_str(), name.size() + 1);
  fd_ = mkostemps(armed_path, 4, O_CLOEXEC);
  if (fd_ >= 0) armed = 1;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (fd_ < 0) {
    xrd_error_report(1, failure_name.c_str());
    return false;
  }
  temporary_ = armed_path;
  fchmod(fd_, mode);
  // Only a rename over an existing file makes the file system write the
  // new one out at once.
  stream.attach(fd_, /*write_behind=*/exists);
  return true;
}

bool ReportFile::commit(ReportStream& stream) {
  const bool written = stream.finish();
  const bool closed = close(fd_) == 0;
  fd_ = -1;
  if (!written || !closed) {
    // A report cut short (full device, file-size limit, I/O error) must
    // not replace a good one.
    const std::string failure_name = temporary_.empty() ? output_name_ : output_name_ + ".tmp";
    xrd_error_report(1, failure_name.c_str());
    discard();
    return false;
  }
  if (temporary_.empty()) return true;
  if (rename(temporary_.c_str(), output_name_.c_str()) != 0) {
    xrd_error_report(1, output_name_.c_str());
    discard();
    return false;
  }
  armed = 0;
  temporary_.clear();
  return true;
}

void ReportFile::discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (temporary_.empty()) return;
  unlink(temporary_.c_str());
  armed = 0;
  temporary_.clear();
}
