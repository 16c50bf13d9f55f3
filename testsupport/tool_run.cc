/*
 * Runs the tool binary as a child process with a fixed environment, captured output and optional
 * resource limits, then checks the reports it wrote. The constructor records the identity of each
 * expected report before forking. finish waits for the child, reads the captured stdout and stderr
 * from a private temporary directory, and runs report_problem on each report whose identity
 * changed. run_tool is a constructor followed by finish; the destructor kills any child that
 * finish never reaped.
 */
#include "testsupport/tool_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "testsupport/report_check.h"

namespace fs = std::filesystem;

fs::path tool_binary() { return TREPGEN_BINARY; }
fs::path tool_build_dir() { return TREPGEN_BUILD_DIR; }
fs::path source_dir() { return TREPGEN_SOURCE_DIR; }

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "trepgen-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer itself, so pattern becomes the name of the created
  // directory.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a destructor from throwing when removal fails.
  fs::remove_all(path_, ignored);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A missing file gives an empty string, since the stream then copies nothing.
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

namespace {

// The reports a command line asks for: the -o name, or each input's name
// with ".req.xml" in place of a final ".rod" or ".ROD".
std::vector<fs::path> report_names(const ToolRun& run) {
  std::optional<std::string> output;
  std::vector<std::string> inputs;
  bool options = true;
  for (const std::string& arg : run.args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      if (arg[1] == 'o') output = arg.substr(2);
    } else if (!arg.empty()) {
      inputs.push_back(arg);
    }
  }
  // A non-empty -o replaces every input with the one report name.
  if (output && !output->empty()) inputs = {*output};
  std::vector<fs::path> names;
  for (std::string name : inputs) {
    if (!output) {
      // Example: "runs/a.rod" becomes "runs/a.req.xml", "a.txt" becomes "a.txt.req.xml", and
      // ".rod" (size 4) becomes ".rod.req.xml".
      if (name.size() > 4 && (name.ends_with(".rod") || name.ends_with(".ROD")))
        name.resize(name.size() - 4);
      name += ".req.xml";
    }
    // Relative names resolve against run.cwd, because the child changes into that directory.
    names.push_back(fs::path(name).is_absolute() ? fs::path(name) : run.cwd / name);
  }
  return names;
}

// What tells a file that was written apart from one left alone.
std::optional<std::tuple<ino_t, long, long, off_t>> identity(const fs::path& path) {
  struct stat info {};
  // Inode, modification time to the nanosecond and size are compared before and after the run to
  // tell whether the file was written; a missing or non-regular file has none.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return std::tuple(info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_size);
}

}  // namespace

ToolProcess::ToolProcess(const ToolRun& run) {
  // Identities are taken before the fork, so that the baseline comes before any write by the
  // child.
  if (run.check_reports)
    for (const fs::path& name : report_names(run)) reports_.emplace_back(name, identity(name));

  const fs::path out_path = capture_ / "stdout";
  const fs::path err_path = capture_ / "stderr";

  std::map<std::string, std::optional<std::string>> env = {
      {"PATH", "/usr/bin:/bin"},
      {"LANG", "C.UTF-8"},
      {"ZORVEXDIR", tool_build_dir().string()},
      // In a sanitizer build a finding must not pass for the tool's own
      // status 1.
      {"ASAN_OPTIONS", "exitcode=86"},
      {"UBSAN_OPTIONS", "exitcode=86:print_stacktrace=1"},
  };
  for (const auto& [name, value] : run.env) env[name] = value;
  std::vector<std::string> env_text;
  // Entries set to nullopt are dropped here, so run.env can remove even a base variable.
  for (const auto& [name, value] : env)
    if (value) env_text.push_back(name + "=" + *value);

  // program_name sets only argv[0]; execve still runs tool_binary().
  std::vector<std::string> args = {run.program_name.empty() ? tool_binary().string()
                                                            : run.program_name};
  args.insert(args.end(), run.args.begin(), run.args.end());

  pid_ = fork();
  if (pid_ == 0) {
    // In the child, only strings built before the fork are used, and every exit goes through _exit
    // so that the test's atexit handlers and stdio buffers are not run again.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    int in = open("/dev/null", O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Standard input comes from /dev/null, so the tool never reads the test's terminal.
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!run.cwd.empty() && chdir(run.cwd.c_str()) != 0) _exit(126);
    // Writes past the limit fail (the tool itself must not die of SIGXFSZ).
    for (auto [resource, value] : {std::pair{RLIMIT_FSIZE, run.file_size_limit},
                                   std::pair{RLIMIT_AS, run.address_space_limit}}) {
      if (value <= 0) continue;
      // Soft and hard limits are equal, so the tool cannot raise its own limit.
      rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
      setrlimit(resource, &limit);
    }
    // Root passes every permission check; "nobody" does not.
    if (run.as_nobody && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(125);
    // Statuses 126, 125 and 127 mark, in turn, a failed chdir, a failed switch of user and an
    // execve that returned.
    execve(tool_binary().c_str(), argv.data(), envp.data());
    _exit(127);
  }
}

ToolProcess::~ToolProcess() {
  // pid_ stays positive only until finish reaps the child and sets it to -1.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void ToolProcess::signal(int signal_number) { kill(pid_, signal_number); }

ToolResult ToolProcess::finish() {
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  ToolResult result;
  // Example: a child killed by SIGKILL (9) gets status 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = read_file(capture_ / "stdout");
  result.err = read_file(capture_ / "stderr");
  if (result.status >= 128) return result;  // killed: the report may be the older one
  for (const auto& [name, before] : reports_) {
    const auto after = identity(name);
    // A report that is missing after the run, or whose identity did not change, was not written by
    // it and is skipped.
    if (!after || after == before) continue;
    if (std::string problem = report_problem(name); !problem.empty())
      ADD_FAILURE() << "the report " << name << " " << problem;
  }
  return result;
}

ToolResult run_tool(const ToolRun& run) { return ToolProcess(run).finish(); }
