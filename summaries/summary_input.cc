/*
 * Feeds a summary file to the JSON parser as a std::streambuf. open takes a descriptor for a
 * regular file, and underflow refills a 256 KiB buffer from it on demand. Each chunk is scanned
 * for JSON strings, and the scanner's state is kept in members across chunks. Reaching either the
 * byte cap or the cap on one text sets cut_short_, after which underflow answers end of file for
 * good. not_a_summary then gives that reason ahead of the parser's.
 */
#include "summaries/summary_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "web/messages.h"

namespace html {
namespace {

constexpr std::size_t kChunk = 256u << 10;

}  // namespace

SummaryInput::SummaryInput(std::uint64_t most_bytes) : most_bytes_(most_bytes), buffer_(kChunk) {}

SummaryInput::~SummaryInput() {
  if (fd_ >= 0) ::close(fd_);
}

bool SummaryInput::open(const std::string& file, std::string& error) {
  // O_NONBLOCK keeps the open from waiting on a FIFO or device before fstat can refuse it; it is
  // cleared again once the file is known to be regular.
  fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  struct stat status {};
  if (fd_ < 0 || ::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = cannot_be_read(fd_ < 0 ? std::strerror(errno) : translate("messages", "not a regular file").c_str());
    return false;
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  return true;
}

SummaryInput::int_type SummaryInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (fd_ < 0 || !cut_short_.empty()) return traits_type::eof();
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    if (got < 0) cut_short_ = cannot_be_read(std::strerror(errno));
    return traits_type::eof();
  }
  std::size_t usable = static_cast<std::size_t>(got);
  // Only the bytes up to the cap are handed over: with 100 bytes left under the cap and a full 256
  // KiB read, usable becomes 100 and the input then ends.
  if (read_ + usable > most_bytes_) {
    usable = static_cast<std::size_t>(most_bytes_ - read_);
    //: %1 is a size in MiB.
    cut_short_ = fill(translate("messages", "larger than %1 MiB: refused"), {std::to_string(most_bytes_ >> 20)});
  }
  read_ += usable;
  for (std::size_t at = 0; at < usable; ++at) {
    const char c = buffer_[at];
    if (!in_text_) {
      in_text_ = c == '"';
      text_length_ = 0;
      continue;
    }
    if (escaped_) {
      escaped_ = false;
    } else if (c == '\\') {
      escaped_ = true;
    } else if (c == '"') {
      in_text_ = false;
      continue;
    }
    if (++text_length_ > kLongestText) {
      usable = at;
      //: %1 is a size in MiB.
      cut_short_ = fill(translate("messages", "holds a text longer than %1 MiB: refused"),
                        {std::to_string(kLongestText >> 20)});
      break;
    }
  }
  if (usable == 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + usable);
  return traits_type::to_int_type(*gptr());
}

std::string SummaryInput::not_a_summary(std::string_view parser) const {
  std::string error = translate("messages", "not a summary of trepgen-html");
  if (!cut_short_.empty()) {
    error += ": " + cut_short_;
  } else if (!parser.empty()) {
    error += ": ";
    error += parser;
  }
  return error;
}

}  // namespace html
