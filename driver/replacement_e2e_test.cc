// How reports replace older ones: never a mix, never a stray file, never an
// input or a file that someone planted, whatever fails on the way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/tool_run.h"

namespace {

namespace fs = std::filesystem;

// A readable ROD named in its module record. Each service has one test with a CORRECT result and a
// comment naming the input, so reports from different inputs differ.
std::string rod(const std::string& name, int services = 1) {
  std::string text = "XANTO ProvKit ROD: 1.1.0\nMO " + name + "\n";
  for (int i = 0; i < services; ++i)
    text += "NS s" + std::to_string(i) + "\nNT t\nRT CORRECT\nCO comment of " + name + "\n";
  return text;
}

// Names directly in dir, without recursing, so a test can compare a directory's whole content with
// one set.
std::set<std::string> files_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// The permission bits, including setuid, setgid and sticky, with the file type masked off.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(ReplacementTest, HostileTargetsAndCommandLines) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;
    std::set<std::string> files;  // in the directory afterwards
  } cases[] = {
      {"a link planted at the old temporary name", {"a.rod"}, 0, "",
       {"a.rod", "a.req.xml", "a.req.xml.tmp", "private"}},
      {"-- ends the options", {"--", "-oa.rod"}, 0, "", {"a.rod", "-oa.rod", "-oa.req.xml", "private"}},
      {"an empty -o", {"-o", "a.req.xml", "a.rod"}, 255, "xntxrd: Unable to open file \"\".\n",
       {"a.rod", "private"}},
      {"the report is the input", {"-oa.rod", "a.rod"}, 1,
       "xntxrd: Report \"a.rod\" is an input file, not written.\n", {"a.rod", "private"}},
      {"the report is the input under another spelling", {"-o./sub/../a.rod", "a.rod"}, 1,
       "xntxrd: Report \"./sub/../a.rod\" is an input file, not written.\n",
       {"a.rod", "private", "sub"}},
      {"the report is a later input", {"-ob.rod", "a.rod", "b.rod"}, 1,
       "xntxrd: Report \"b.rod\" is an input file, not written.\n"
       "xntxrd: Report \"b.rod\" is an input file, not written.\n",
       {"a.rod", "b.rod", "private"}},
      {"the report is an input that failed", {"-omissing.rod", "a.rod", "missing.rod"}, 1,
       "xntxrd: Report \"missing.rod\" is an input file, not written.\n"
       "Zorvex-E-BADRODFIL: xntrod: File \"missing.rod\" not recognized.\n\n",
       {"a.rod", "missing.rod", "private"}},
  };
  // Each case gets a fresh directory with a private file and a.rod, plus the extra files its
  // expected set names. The set thus describes both the setup and the result.
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "private", "private data\n");
    write_file(dir / "a.rod", rod("a"));
    if (c.files.contains("b.rod")) write_file(dir / "b.rod", rod("b"));
    if (c.files.contains("-oa.rod")) write_file(dir / "-oa.rod", rod("dash"));
    if (c.files.contains("sub")) fs::create_directory(dir / "sub");
    if (c.files.contains("missing.rod")) write_file(dir / "missing.rod", "not a test run\n");
    // A link at a.req.xml.tmp pointing to private: the run must neither write through it nor
    // remove it.
    if (c.files.contains("a.req.xml.tmp")) fs::create_symlink("private", dir / "a.req.xml.tmp");
    const std::string a_rod = read_file(dir / "a.rod");
    ToolResult r = run_tool({.args = c.args, .cwd = dir.path()});
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(files_in(dir.path()), c.files) << c.what;
    // private and a.rod keep their bytes in every case, whatever the status.
    EXPECT_EQ(read_file(dir / "private"), "private data\n") << c.what;
    EXPECT_EQ(read_file(dir / "a.rod"), a_rod) << c.what;
  }
}

// Another user's file at the old temporary name, not writable by this one:
// neither read, written, nor in the way.
TEST(ReplacementTest, FilePlantedAtTheOldTemporaryName) {
  TempDir dir;
  // 0777 lets the nobody account create files here, while a.req.xml.tmp, 0644 and owned by the
  // test user, stays unwritable to it.
  fs::permissions(dir.path(), fs::perms(0777));
  write_file(dir / "a.rod", rod("a"));
  write_file(dir / "a.req.xml.tmp", "planted\n");
  fs::permissions(dir / "a.req.xml.tmp", fs::perms(0644));
  ToolResult r = run_tool({.args = {"a.rod"}, .cwd = dir.path(), .as_nobody = true});
  EXPECT_EQ(r.status, 0) << r.err;
  // The planted file is untouched and the report is in place, so the run wrote through some other
  // name.
  EXPECT_EQ(read_file(dir / "a.req.xml.tmp"), "planted\n");
  EXPECT_NE(read_file(dir / "a.req.xml").find("comment of a"), std::string::npos);
  EXPECT_EQ(files_in(dir.path()), (std::set<std::string>{"a.rod", "a.req.xml", "a.req.xml.tmp"}));
}

TEST(ReplacementTest, DevicesAndPipesAreWrittenDirectly) {
  TempDir dir;
  write_file(dir / "a.rod", rod("a"));
  // A normal run gives the reference bytes for the comparisons below.
  ToolResult reference = run_tool({.args = {"a.rod"}, .cwd = dir.path()});
  const std::string report = read_file(dir / "a.req.xml");
  ASSERT_EQ(reference.status, 0);

  ToolResult out = run_tool({.args = {"-o/dev/stdout", "a.rod"}, .cwd = dir.path()});
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.out, report);
  // /dev/stdout is still a link, so the report went through it, not over it.
  EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
  ToolResult descriptor = run_tool({.args = {"-o/dev/fd/1", "a.rod"}, .cwd = dir.path()});
  EXPECT_EQ(descriptor.status, 0);
  EXPECT_EQ(descriptor.out, report);

  ToolResult null = run_tool({.args = {"-o/dev/null", "a.rod"}, .cwd = dir.path()});
  EXPECT_EQ(null.status, 0);
  struct stat info {};
  ASSERT_EQ(stat("/dev/null", &info), 0);
  // /dev/null is still a character device after being the report.
  EXPECT_TRUE(S_ISCHR(info.st_mode));

  fs::create_symlink("/dev/null", dir / "link.xml");
  EXPECT_EQ(run_tool({.args = {"-olink.xml", "a.rod"}, .cwd = dir.path()}).status, 0);
  // The link survives: the report was written through it to /dev/null.
  EXPECT_TRUE(fs::is_symlink(dir / "link.xml"));

  ASSERT_EQ(mkfifo((dir / "pipe.xml").c_str(), 0600), 0);
  std::string piped;
  // The reader opens the FIFO so the tool's open can complete, and it receives the whole report.
  std::thread reader([&] { piped = read_file(dir / "pipe.xml"); });
  EXPECT_EQ(run_tool({.args = {"-opipe.xml", "a.rod"}, .cwd = dir.path()}).status, 0);
  reader.join();
  EXPECT_EQ(piped, report);
  // No temporary file is left beside link.xml or pipe.xml.
  EXPECT_EQ(files_in(dir.path()), (std::set<std::string>{"a.rod", "a.req.xml", "link.xml", "pipe.xml"}));
}

TEST(ReplacementTest, ModeOfTheOlderReportIsKept) {
  TempDir dir;
  write_file(dir / "a.rod", rod("a"));
  // With umask 022 a new report is 0644. The previous mask is put back at the end.
  const mode_t mask = umask(022);
  EXPECT_EQ(run_tool({.args = {"a.rod"}, .cwd = dir.path()}).status, 0);
  EXPECT_EQ(mode_of(dir / "a.req.xml"), 0644u);
  for (mode_t mode : {0600u, 0640u, 0664u}) {
    // Each mode given to the older report must carry over to the report that replaces it.
    fs::permissions(dir / "a.req.xml", static_cast<fs::perms>(mode));
    EXPECT_EQ(run_tool({.args = {"a.rod"}, .cwd = dir.path()}).status, 0);
    EXPECT_EQ(mode_of(dir / "a.req.xml"), mode);
  }
  umask(mask);
}

TEST(ReplacementTest, ReadOnlyDirectory) {
  TempDir dir;
  fs::permissions(dir.path(), fs::perms(0755));
  write_file(dir / "a.rod", rod("a"));
  write_file(dir / "a.req.xml", "older");
  fs::permissions(dir / "a.req.xml", fs::perms(0666));
  // 0555 stops nobody from creating the temporary file. The older report is writable (0666), yet
  // it is not written in place.
  fs::permissions(dir.path(), fs::perms(0555));
  ToolResult r = run_tool({.args = {"a.rod"}, .cwd = dir.path(), .as_nobody = true});
  // Write access is given back right away, so the directory can be removed afterwards.
  fs::permissions(dir.path(), fs::perms(0755));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "xntxrd: Unable to open file \"a.req.xml.tmp\".\n");
  EXPECT_EQ(read_file(dir / "a.req.xml"), "older");
  EXPECT_EQ(files_in(dir.path()), (std::set<std::string>{"a.rod", "a.req.xml"}));
}

TEST(ReplacementTest, FileSizeLimitIsAFailedWrite) {
  TempDir dir;
  write_file(dir / "big.rod", rod("big", 500));
  write_file(dir / "big.req.xml", "older");
  // With 500 services the report grows past the 8000-byte limit.
  ToolResult r = run_tool({.args = {"big.rod"}, .cwd = dir.path(), .file_size_limit = 8000});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "xntxrd: Unable to open file \"big.req.xml.tmp\".\n");
  EXPECT_EQ(read_file(dir / "big.req.xml"), "older");
  EXPECT_EQ(files_in(dir.path()), (std::set<std::string>{"big.rod", "big.req.xml"}));
}

TEST(ReplacementTest, RunningOutOfMemoryCostsOneFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
  TempDir dir;
  write_file(dir / "a.rod", rod("a"));
  write_file(dir / "b.rod", rod("b"));
  // Millions of one-line tests: a tree far larger than the file, and than
  // the limit, whatever the size of one node.
  std::string huge = "XANTO ProvKit ROD: 1.1.0\nNS s\n";
  // 7 << 20 is 7340032 one-line tests under one service.
  for (int i = 0; i < (7 << 20); ++i) huge += "NT t\n";
  write_file(dir / "huge.rod", huge);
  ToolResult r = run_tool({.args = {"a.rod", "huge.rod", "b.rod"},
                           .cwd = dir.path(),
                           .address_space_limit = 128L << 20});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "xntxrd: Not enought memory.\n");
  EXPECT_EQ(files_in(dir.path()),
            (std::set<std::string>{"a.rod", "a.req.xml", "b.rod", "b.req.xml", "huge.rod"}));
}

TEST(ReplacementTest, HeaderFromAPipeServesEveryReport) {
  TempDir dir;
  write_file(dir / "a.rod", rod("a"));
  write_file(dir / "b.rod", rod("b"));
  ASSERT_EQ(mkfifo((dir / "header").c_str(), 0600), 0);
  // The header comes through a FIFO that yields its text once, yet both reports must carry its
  // HOST line.
  std::thread writer([&] { write_file(dir / "header", "HOST=pc12\n"); });
  ToolResult r = run_tool({.args = {"-hheader", "a.rod", "b.rod"}, .cwd = dir.path()});
  writer.join();
  EXPECT_EQ(r.status, 0);
  for (const char* report : {"a.req.xml", "b.req.xml"})
    EXPECT_NE(read_file(dir / report).find("<ENV_INFO HOST=\"pc12\">"), std::string::npos) << report;
}

TEST(ReplacementTest, RunLogNamesOnlyReportsInPlace) {
  TempDir dir;
  write_file(dir / "a.rod", rod("a"));
  fs::create_directory(dir / "taken.req.xml");
  write_file(dir / "taken.rod", rod("taken"));
  ToolResult r = run_tool({.args = {"-lrun.log", "taken.rod", "a.rod"}, .cwd = dir.path()});
  EXPECT_EQ(r.status, 1);
  // taken.req.xml is a directory, so that report fails and only a.req.xml is named in the log.
  EXPECT_EQ(r.err, "xntxrd: Unable to open file \"taken.req.xml\".\n");
  EXPECT_EQ(read_file(dir / "run.log"), "REQ a.req.xml\n");
  // The log is opened by name for each line: named like the report, it
  // ends up after the report's bytes.
  ToolResult same = run_tool({.args = {"-la.req.xml", "a.rod"}, .cwd = dir.path(), .check_reports = false});
  EXPECT_EQ(same.status, 0);
  const std::string report = read_file(dir / "a.req.xml");
  EXPECT_TRUE(report.ends_with("</RUN>REQ a.req.xml\n")) << report.substr(report.size() - 40);
}

// Many runs write one report name at once, each from its own input: the
// report is always exactly one input's whole report, and nothing is left.
TEST(ReplacementTest, ConcurrentRunsNeverMixTheirBytes) {
  constexpr int kRuns = 6;
  TempDir dir;
  std::set<std::string> expected;
  for (int i = 0; i < kRuns; ++i) {
    const std::string name = "in" + std::to_string(i);
    // Each input has a different number of services (3000 to 3500), giving distinct reports. Each
    // is first made alone, kept in expected, then removed.
    write_file(dir / (name + ".rod"), rod(name, 3000 + 100 * i));
    ASSERT_EQ(run_tool({.args = {name + ".rod"}, .cwd = dir.path()}).status, 0);
    expected.insert(read_file(dir / (name + ".req.xml")));
    fs::remove(dir / (name + ".req.xml"));
  }
  for (int round = 0; round < 8; ++round) {
    std::vector<std::unique_ptr<ToolProcess>> runs;
    for (int i = 0; i < kRuns; ++i)
      runs.push_back(std::make_unique<ToolProcess>(
          ToolRun{.args = {"-oshared.xml", "in" + std::to_string(i) + ".rod"}, .cwd = dir.path()}));
    for (auto& run : runs) EXPECT_EQ(run->finish().status, 0);
    // Whatever order they finish in, shared.xml equals one of the reference reports.
    EXPECT_TRUE(expected.contains(read_file(dir / "shared.xml"))) << "round " << round;
    // kRuns inputs plus shared.xml and nothing else: no temporary file remains.
    EXPECT_EQ(files_in(dir.path()).size(), static_cast<std::size_t>(kRuns + 1)) << "round " << round;
  }
}

// A large conversion killed at random moments: the older report stays whole
// until the new one replaces it whole; a signal that can be caught leaves
// no temporary file.
TEST(ReplacementTest, KilledConversionsLeaveTheOlderReport) {
  TempDir dir;
  write_file(dir / "big.rod", rod("big", 60000));
  ASSERT_EQ(run_tool({.args = {"big.rod"}, .cwd = dir.path()}).status, 0);
  const std::string fresh = read_file(dir / "big.req.xml");
  std::mt19937 random(11);
  for (int round = 0; round < 24; ++round) {
    write_file(dir / "big.req.xml", "older report");
    // Rounds cycle through SIGTERM, SIGINT and SIGKILL.
    const int signal_number = round % 3 == 2 ? SIGKILL : round % 3 == 1 ? SIGINT : SIGTERM;
    ToolProcess run({.args = {"big.rod"}, .cwd = dir.path()});
    // A random delay of up to 150 ms hits different stages of the conversion.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 150000));
    run.signal(signal_number);
    ToolResult r = run.finish();
    const std::string report = read_file(dir / "big.req.xml");
    EXPECT_TRUE(report == "older report" || report == fresh) << "round " << round;
    std::set<std::string> left = files_in(dir.path());
    // A killed run may leave its temporary file. It is removed so the next round starts from the
    // expected files.
    if (signal_number == SIGKILL) {
      for (const std::string& name : left)
        if (name.ends_with(".tmp")) fs::remove(dir / name);
    } else {
      EXPECT_EQ(left, (std::set<std::string>{"big.rod", "big.req.xml"})) << "round " << round;
    }
    // A status below 128 is taken as a run that finished before the signal, so the fresh report
    // must be in place.
    if (r.status < 128) {
      EXPECT_EQ(report, fresh) << "round " << round;
    }
  }
}

}  // namespace
