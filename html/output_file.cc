/*
 * Writes each output file either straight to a character device or FIFO, or through a hidden
 * temporary file beside the target that is renamed over it. Calls go open, any number of write,
 * then commit. write buffers and flushes at 1 MiB. An error is kept in error_, and commit reports
 * it once. The destructor closes the descriptor and removes a temporary that was never renamed.
 * set_input_files must run before open so that the reports themselves are refused as targets.
 */
#include "html/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "html/messages.h"

namespace html {
namespace {

// Device and inode of each regular report file, so a target reached by another path or a link is
// still recognised as an input.
std::vector<std::pair<dev_t, ino_t>> inputs;

bool is_input(const std::filesystem::path& target) {
  struct stat status;
  // A target that does not exist yet cannot be an input.
  if (::stat(target.c_str(), &status) != 0) return false;
  for (const auto& [device, inode] : inputs) {
    if (device == status.st_dev && inode == status.st_ino) return true;
  }
  return false;
}

}  // namespace

void set_input_files(const std::vector<std::string>& reports) {
  inputs.clear();
  for (const std::string& report : reports) {
    struct stat status;
    if (::stat(report.c_str(), &status) == 0 && S_ISREG(status.st_mode)) inputs.emplace_back(status.st_dev, status.st_ino);
  }
}

OutputFile::OutputFile(std::filesystem::path target) : target_(std::move(target)) {}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool OutputFile::open() {
  if (is_input(target_)) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, target_.c_str(),
                 tr("is one of the reports; not overwritten", "est l'un des rapports ; non écrasé"));
    return false;
  }
  struct stat status;
  // A device or FIFO cannot be replaced by a rename, so it is opened and written in place.
  if (::stat(target_.c_str(), &status) == 0 && (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
  } else {
    std::string name = target_.filename().string();
    // Cutting the name to 100 bytes keeps the dot, the name and ".XXXXXX" well within a file
    // name's length limit.
    if (name.size() > 100) name.resize(100);
    std::filesystem::path directory = target_.parent_path();
    temporary_ = (directory.empty() ? std::filesystem::path(".") : directory) / ("." + name + ".XXXXXX");
    // mkostemp replaces the XXXXXX inside temporary_'s own buffer and creates the file with mode
    // 0600. The fchmod then sets 0644 less the umask, as an ordinary creation would; the umask is
    // read by setting it and restoring it at once.
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) temporary_.clear();
    else ::fchmod(fd_, 0644 & ~[] { mode_t mask = ::umask(0); ::umask(mask); return mask; }());
  }
  if (fd_ < 0) {
    std::fprintf(stderr, "%s: %s %s: %s\n", kProgram, tr("cannot write", "impossible d'écrire"), target_.c_str(),
                 std::strerror(errno));
    return false;
  }
  return true;
}

bool OutputFile::write(std::string_view bytes) {
  buffer_.append(bytes);
  // 1u << 20 is 1 MiB; smaller writes only grow the buffer.
  if (buffer_.size() >= (1u << 20)) return flush();
  return error_ == 0;
}

bool OutputFile::flush() {
  std::string_view rest = buffer_;
  // Short writes loop on the remainder, EINTR is retried, and a write of zero bytes counts as EIO.
  while (!rest.empty() && error_ == 0 && fd_ >= 0) {
    ssize_t done = ::write(fd_, rest.data(), rest.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      error_ = done < 0 ? errno : EIO;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(done));
  }
  // The buffer is emptied even after a failure; error_ keeps the failure for commit.
  buffer_.clear();
  return error_ == 0;
}

bool OutputFile::commit() {
  flush();
  // A failing close counts only when no earlier error was recorded, so the first cause is the one
  // reported.
  if (fd_ >= 0 && ::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  // The rename happens only when everything succeeded. On failure the temporary stays set, and the
  // destructor unlinks it.
  if (error_ == 0 && !temporary_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0) error_ = errno;
  if (error_ != 0) {
    std::fprintf(stderr, "%s: %s %s: %s\n", kProgram, tr("cannot write", "impossible d'écrire"), target_.c_str(),
                 std::strerror(error_));
    return false;
  }
  // Without this the destructor would unlink the path of a file that has already been renamed.
  temporary_.clear();
  return true;
}

}  // namespace html
