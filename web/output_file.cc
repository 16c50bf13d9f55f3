/*
 * Writes an output file through a temporary beside it that replaces the target only on commit, so
 * a failed write leaves the old file as it was; devices, pipes and sockets are written in place.
 * Reports named by set_input_files are known by device and inode, and open refuses a target that
 * is one of them. Calls go open, write, commit; destruction without commit discards.
 */
#include "web/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <system_error>
#include <utility>

#include "text/temporary_file.h"
#include "web/messages.h"

namespace fs = std::filesystem;

namespace html {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

// Device and inode, not the path, so another name or a hard link to a report is still recognised.
std::set<std::pair<dev_t, ino_t>>& input_files() {
  static std::set<std::pair<dev_t, ino_t>> files;
  return files;
}

// umask can only be read by setting it: set to 0, put back, and 0666 less its bits is what a newly
// created file would get.
mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void say_cannot_write(const fs::path& target, int error) {
  //: %1 is the file, %2 why.
  say(fill(translate("messages", "cannot write %1: %2"), {target.native(), std::strerror(error)}));
}

}  // namespace

// lstat sees a link or file at the name, which is unlinked so a real directory can be made; EEXIST
// covers one made meanwhile, and the second lstat confirms a directory.
bool own_directory(const fs::path& directory) {
  struct stat status {};
  if (lstat(directory.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return true;
    if (unlink(directory.c_str()) != 0) {
      say_cannot_write(directory, errno);
      return false;
    }
  }
  if (mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST) {
    say_cannot_write(directory, errno);
    return false;
  }
  if (lstat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    say_cannot_write(directory, ENOTDIR);
    return false;
  }
  return true;
}

void remove_stale_pages(const fs::path& directory, const std::vector<std::string>& keep) {
  struct stat status {};
  if (lstat(directory.c_str(), &status) != 0) return;
  if (!S_ISDIR(status.st_mode)) {
    // Not ours to look into: a link or a file left at the name goes.
    if (keep.empty()) unlink(directory.c_str());
    return;
  }
  std::error_code error;
  std::vector<fs::path> stale;
  // Names are gathered first and unlinked after, so the listing is not changed while it is read; a
  // listing error just ends it.
  for (fs::directory_iterator entry(directory, error), last; !error && entry != last; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.ends_with(".html") && std::find(keep.begin(), keep.end(), name) == keep.end()) {
      stale.push_back(entry->path());
    }
  }
  for (const fs::path& page : stale) unlink(page.c_str());
  // rmdir succeeds only if nothing else is left in the directory.
  if (keep.empty()) rmdir(directory.c_str());
}

void set_input_files(const std::vector<std::string>& reports) {
  for (const std::string& report : reports) {
    struct stat status {};
    if (stat(report.c_str(), &status) == 0) input_files().emplace(status.st_dev, status.st_ino);
  }
}

bool refuse_input(const fs::path& target) {
  struct stat status {};
  if (stat(target.c_str(), &status) != 0 || !input_files().contains({status.st_dev, status.st_ino})) return false;
  //: %1 is the file.
  say(fill(translate("messages", "%1: is one of the input reports, not written"),
           {target.native()}));
  return true;
}

OutputFile::OutputFile(fs::path target) : target_(std::move(target)) {}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open() {
  if (refuse_input(target_)) return false;
  // A descriptor that temporary_file already holds for this name is duplicated with close-on-exec,
  // so closing this object's copy leaves the other open.
  if (const int descriptor = temporary_file::descriptor_of_name(target_.native()); descriptor >= 0) {
    fd_ = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) {
      say_cannot_write(target_, errno);
      return false;
    }
    return true;
  }
  // The name itself, not what a link there points to: a link is replaced.
  struct stat status {};
  const bool exists = lstat(target_.c_str(), &status) == 0;
  if (exists && (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISFIFO(status.st_mode) ||
                 S_ISSOCK(status.st_mode))) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      say_cannot_write(target_, errno);
      return false;
    }
    return true;
  }
  if (exists && S_ISDIR(status.st_mode)) {
    say_cannot_write(target_, EISDIR);
    return false;
  }
  fd_ = temporary_file::create(temporary_file::name_pattern(target_.native()), temporary_);
  if (fd_ < 0) {
    say_cannot_write(target_, errno);
    return false;
  }
  // The replacement keeps an existing regular file's permission bits, otherwise those a new file
  // would get.
  fchmod(fd_, exists && S_ISREG(status.st_mode) ? status.st_mode & 0777 : new_file_mode());
  buffer_.reserve(kBufferSize);
  return true;
}

bool OutputFile::write(std::string_view bytes) {
  if (error_ != 0) return false;
  // With 200 KiB buffered, 100 KiB more would reach 256 KiB: the buffer is flushed, then the 100
  // KiB buffered; a piece of 256 KiB or more is written directly after the flush.
  if (buffer_.size() + bytes.size() < kBufferSize) {
    buffer_.append(bytes);
    return true;
  }
  if (!flush()) return false;
  // A piece as large as the buffer (a page's body, a spool's piece) goes
  // to the file as it is, not through the buffer.
  if (bytes.size() >= kBufferSize) return write_out(bytes);
  buffer_.append(bytes);
  return true;
}

bool OutputFile::flush() {
  write_out(buffer_);
  buffer_.clear();
  return error_ == 0;
}

bool OutputFile::write_out(std::string_view rest) {
  // An interrupted write is retried; any other error is recorded and ends the loop through error_.
  while (!rest.empty() && error_ == 0) {
    const ssize_t written = ::write(fd_, rest.data(), rest.size());
    if (written < 0) {
      if (errno != EINTR) fail(errno);
      continue;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  return error_ == 0;
}

void OutputFile::fail(int error) {
  // Only the first error is kept, as the one reported.
  if (error_ == 0) error_ = error;
}

bool OutputFile::commit() {
  if (fd_ < 0) return false;
  // close can report a write error of its own, so it precedes the rename; a file opened in place
  // or through a duplicated descriptor has no temporary and needs no rename.
  flush();
  if (close(fd_) != 0) fail(errno);
  fd_ = -1;
  if (error_ == 0 && !temporary_.empty() && std::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  if (error_ != 0) {
    say_cannot_write(target_, error_);
    discard();
    return false;
  }
  if (!temporary_.empty()) temporary_file::forget(temporary_);
  temporary_.clear();
  return true;
}

// Calling it again does nothing more, as fd_ is -1 and temporary_ is empty.
void OutputFile::discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (temporary_.empty()) return;
  temporary_file::discard(temporary_);
  temporary_.clear();
}

}  // namespace html
