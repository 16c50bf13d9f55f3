#pragma once
// Runs the real trepgen binary for end-to-end tests and captures everything
// it does: exit status, standard output and standard error.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

struct ToolResult {
  int status = -1;
  std::string out;
  std::string err;
};

struct ToolRun {
  std::string program_name;  // argv[0]; the binary's path when empty
  std::vector<std::string> args;  // without the program name
  std::filesystem::path cwd;
  // Environment of the run, on top of a minimal base (PATH, LANG=C.UTF-8,
  // ZORVEXDIR pointing at the build tree). A nullopt value unsets.
  std::map<std::string, std::optional<std::string>> env;
  // Largest file the run may write, in bytes: a write beyond it fails as on
  // a full device. 0: no limit.
  long file_size_limit = 0;
  // Largest address space of the run, in bytes (memory runs out). 0: none.
  long address_space_limit = 0;
  // Run as the user nobody when the tests run as root, so that permissions
  // count.
  bool as_nobody = false;
  // Every report that the run writes or replaces must be readable XML (see
  // report_check.h); a test fails otherwise. Off only for a run whose report
  // is meant to be something else (a run log appended to it).
  bool check_reports = true;
};

// A fresh directory removed with everything in it at the end of the scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

ToolResult run_tool(const ToolRun& run);

// A run that goes on while the test does something else.
class ToolProcess {
 public:
  explicit ToolProcess(const ToolRun& run);  // starts it
  ~ToolProcess();                            // kills it if still running
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;
  void signal(int signal_number);
  // Waits for the end; a run ended by a signal has status 128 + signal (and
  // its reports are not checked).
  ToolResult finish();

 private:
  using FileIdentity = std::optional<std::tuple<ino_t, long, long, off_t>>;
  TempDir capture_;
  std::vector<std::pair<std::filesystem::path, FileIdentity>> reports_;
  pid_t pid_ = -1;
};

// Path of the binary under test and of the build tree holding lib/locale.
std::filesystem::path tool_binary();
std::filesystem::path tool_build_dir();
std::filesystem::path source_dir();

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);
