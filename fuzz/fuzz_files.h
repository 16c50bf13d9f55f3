#pragma once
// Scratch files of one fuzzer process: a private directory under $TMPDIR
// (or /tmp), made once and removed at exit.

#include <unistd.h>

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Never destroyed: remove_scratch_dir runs at exit, maybe after the
// statics made since it was registered are gone.
inline const std::string& scratch_dir() {
  static const std::string& dir = *new std::string([] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") +
                          "/trepgen-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    return pattern;
  }());
  return dir;
}

inline void remove_scratch_dir() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch_dir(), ignored);
}

// What each target does first: Qt's warnings (a catalogue not found, say)
// go nowhere, and the scratch directory goes at exit.
inline void start_quietly() {
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  std::atexit(remove_scratch_dir);
}

// A file of the scratch directory; the directory is made on first use.
inline std::string scratch_file(std::string_view name) {
  return scratch_dir() + "/" + std::string(name);
}

// Replaces the file's contents with the bytes; aborts when that fails, since
// the run would then test nothing.
inline void write_file(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
}

// A directory of its own for one input, removed with what was written into
// it: nothing one run leaves behind can mislead the next.
class RunDir {
 public:
  RunDir() : path_(scratch_file("run-XXXXXX")) {
    if (mkdtemp(path_.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
  }
  ~RunDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  RunDir(const RunDir&) = delete;
  RunDir& operator=(const RunDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

inline std::string read_file(const std::string& path) {
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
      bytes.append(chunk, got);
    std::fclose(file);
  }
  return bytes;
}

// The lines of a header file as the option pass keeps them: split at line
// feeds, a last line without one included.
inline std::vector<std::string> lines_of(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    std::size_t feed = bytes.find('\n');
    lines.emplace_back(bytes.substr(0, feed));
    bytes.remove_prefix(feed == std::string_view::npos ? bytes.size() : feed + 1);
  }
  return lines;
}

}  // namespace fuzz
