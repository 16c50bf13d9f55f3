/*
 * Puts a report in place only when all of it was written. create picks the descriptor the stream
 * writes to, commit finishes the stream and renames a temporary over the target, and discard, also
 * run by the destructor, closes and removes what is left. An output that is one of the input ROD
 * files, matched by device and inode, is refused.
 */
#include "writer/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <string>

#include "text/local_encoding.h"
#include "text/temporary_file.h"
#include "text/tool_messages.h"
#include "writer/run_settings.h"

namespace {

mode_t new_file_mode() {
  // umask can only be read by setting it, so it is set and put back; a mask of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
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
  const std::string failure_name = output_name_ + ".tmp";
  struct stat target {};
  const bool exists = !output_name_.empty() && stat(output_name_.c_str(), &target) == 0;
  // The same device and inode means an input reached under any path or link.
  if (exists && settings.rod_files.contains(target.st_dev, target.st_ino)) {
    report_input_refused(output_name_);
    return false;
  }
  if (const int descriptor = temporary_file::descriptor_of_name(output_name_); descriptor >= 0) {
    // Closing this duplicate in commit leaves the registered descriptor open. temporary_ stays
    // empty, so commit renames nothing.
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
  // An existing regular file keeps its permission bits; a new file or a directory gets the umask
  // default.
  const mode_t mode = exists && S_ISREG(target.st_mode) ? target.st_mode & 0777 : new_file_mode();
  if (output_name_.empty()) {
    xrd_error_report(1, failure_name.c_str());
    return false;
  }
  fd_ = temporary_file::create(temporary_file::name_pattern(output_name_), temporary_);
  if (fd_ < 0) {
    xrd_error_report(1, failure_name.c_str());
    return false;
  }
  // The rename keeps the temporary's inode, and so this mode.
  fchmod(fd_, mode);
  // Only a rename over an existing file makes the file system write the
  // new one out at once.
  stream.attach(fd_, /*write_behind=*/exists);
  return true;
}

bool ReportFile::commit(ReportStream& stream) {
  const bool written = stream.finish();
  // close runs even when finish failed, so the descriptor never outlives commit.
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
  // temporary_ is cleared, so the destructor's discard finds nothing to remove.
  temporary_file::forget(temporary_);
  temporary_.clear();
  return true;
}

void ReportFile::discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (temporary_.empty()) return;
  temporary_file::discard(temporary_);
  temporary_.clear();
}
