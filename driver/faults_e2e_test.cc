// Hostile input and failing output: a clear message, no crash, nothing lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "testsupport/tool_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kHeader = "XANTO ProvKit ROD: 1.1.0\n";

// One content for in.rod and whether a report must appear. A nullopt err leaves the messages
// unchecked, while an empty one demands silence.
struct InputCase {
  const char* what;
  std::string bytes;
  bool converted;
  std::optional<std::string> err;  // expected standard error; nullopt: not checked
};

// The fixed seed makes the garbage the same on every run, so a failure can be reproduced.
std::string garbage(std::size_t size) {
  std::mt19937 random(3);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A header, then count services with one test each, named s0, s1 and so on. The last name is
// s<count-1>, for example s999999 for a million.
std::string many_services(int count) {
  std::string text = kHeader;
  for (int i = 0; i < count; ++i) text += "NS s" + std::to_string(i) + "\nNT t\n";
  return text;
}

// Each block of eleven nesting records is repeated 20000 times under one test: 220000 lines of
// ever deeper structure.
std::string deep_nesting() {
  std::string text = kHeader + "NS s\nNT t\n";
  for (int i = 0; i < 20000; ++i)
    text += "NB e\nEN env\nNV v\nMN m\nMC c\nMP p\nBD a b c\nFB\nCO c\nRQ r, k: v\nKL x\t(1/2)\n";
  return text;
}

TEST(HostileInputTest, EveryInputGivesAReportOrAMessage) {
  // The message for a file that is not recognised ends with an empty line.
  const std::string unrecognised = "Zorvex-E-BADRODFIL: xntrod: File \"in.rod\" not recognized.\n\n";
  const InputCase cases[] = {
      {"binary garbage", garbage(100000), false, unrecognised},
      // Garbage holds unknown record codes, which are reported line by line.
      {"binary garbage after a header", kHeader + "MO m\n" + garbage(20000), true, std::nullopt},
      {"NUL bytes inside lines", kHeader + std::string("MO m\0ignored\nNS a\0b\n\0ZZ\n", 23), true, ""},
      {"CR-only line ends", "XANTO ProvKit ROD: 1.1.0\rMO m\rNS a\r", true, ""},
      {"records in impossible orders",
       kHeader + "VI 1\nRV x\nMP p\nMC c\nFB\nNV v\nAT\nAS\nRT r\nNT t\nCO c\nKL k\nTF t\nBG\nMO\nDB\n"
                 "FP9\nFP\nFX\nFX  \nFX  x\nNI n\nFA a\nLI\nTS\nVA\nIN\n",
       true, ""},
      {"deep nesting of every record kind", deep_nesting(), true, ""},
      {"a 100 MB line", kHeader + "CO " + std::string(100 << 20, 'c') + "\nNS s\n", true, ""},
  };
  TempDir dir;
  for (const InputCase& c : cases) {
    write_file(dir / "in.rod", c.bytes);
    // The previous case's report is removed, so the existence check below reflects this case
    // alone.
    fs::remove(dir / "in.req.xml");
    ToolResult r = run_tool({.args = {"in.rod"}, .cwd = dir.path()});
    // Each run converts one file, so the status is 0 when it converted and 1 when it did not.
    EXPECT_EQ(r.status, c.converted ? 0 : 1) << c.what;
    if (c.err) {
      EXPECT_EQ(r.err, *c.err) << c.what;
    }
    EXPECT_EQ(fs::exists(dir / "in.req.xml"), c.converted) << c.what;
    // run_tool has checked that the report is readable.
  }
}

TEST(HostileInputTest, AMillionServices) {
#if defined(__SANITIZE_ADDRESS__)
  // A check of scale: the plain build runs it; under AddressSanitizer it
  // costs half a minute and reaches no code the smaller tests do not.
  GTEST_SKIP() << "a check of scale, run in the plain build";
#endif
  TempDir dir;
  write_file(dir / "in.rod", many_services(1000000));
  ToolResult r = run_tool({.args = {"in.rod"}, .cwd = dir.path()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::string report = read_file(dir / "in.req.xml");
  // The last of the million services must reach the report.
  EXPECT_NE(report.find("<SERVICE NAME=\"s999999\""), std::string::npos);
}

TEST(HostileInputTest, InputThatIsNoFile) {
  TempDir dir;
  fs::create_directory(dir / "sub.rod");
  // A directory and a missing file get the same open message, one each. The run still tries both
  // and ends with 1.
  ToolResult r = run_tool({.args = {"sub.rod", "missing.rod"}, .cwd = dir.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Zorvex-E-IMPOUVFIC: xntrod: Unable to open file \"sub.rod\".\n"
            "Zorvex-E-IMPOUVFIC: xntrod: Unable to open file \"missing.rod\".\n");
  EXPECT_FALSE(fs::exists(dir / "sub.req.xml"));
}

TEST(HostileInputTest, APipeIsReadOnce) {
  TempDir dir;
  const fs::path pipe = dir / "pipe.rod";
  // Opening a FIFO for writing blocks until a reader opens it, so the writer has its own thread.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The file starts with its module record, which is read from memory: a
  // pipe cannot be read twice.
  std::thread writer([&] { write_file(pipe, "MO piped\nNS s\nNT t\nRT CORRECT\n"); });
  ToolResult r = run_tool({.args = {"pipe.rod"}, .cwd = dir.path()});
  writer.join();
  EXPECT_EQ(r.status, 0);
  // The piped text has no version header: a warning only, and the report is still made from the
  // one read.
  EXPECT_EQ(r.err, "Zorvex-W-INVFILVER: xntrod: Warning, invalid version for \"pipe.rod\".\n");
  const std::string report = read_file(dir / "pipe.req.xml");
  EXPECT_NE(report.find("REPORT_NAME=\"piped\""), std::string::npos);
  EXPECT_NE(report.find("<TEST NAME=\"t\" STATUS=\"OK\" >"), std::string::npos);
}

TEST(FailingOutputTest, OlderReportSurvivesEveryFailure) {
  TempDir dir;
  write_file(dir / "in.rod", many_services(3000));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    long file_size_limit;
    std::string err;
  } cases[] = {
      {"full device", {"in.rod"}, 50000, "xntxrd: Unable to open file \"in.req.xml.tmp\".\n"},
      {"missing output directory", {"in.rod", "-onone/in.req.xml"}, 0,
       "xntxrd: Unable to open file \"none/in.req.xml.tmp\".\n"},
  };
  for (const Case& c : cases) {
    // Every case starts from an older report that must be left byte for byte.
    write_file(dir / "in.req.xml", "older");
    ToolResult r = run_tool({.args = c.args, .cwd = dir.path(), .file_size_limit = c.file_size_limit});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(read_file(dir / "in.req.xml"), "older") << c.what;
    // A failed write leaves no temporary file behind.
    EXPECT_FALSE(fs::exists(dir / "in.req.xml.tmp")) << c.what;
  }
  // A report that cannot be renamed into place leaves no temporary file.
  fs::create_directories(dir / "taken.xml" / "inside");
  ToolResult r = run_tool({.args = {"in.rod", "-otaken.xml"}, .cwd = dir.path()});
  EXPECT_EQ(r.err, "xntxrd: Unable to open file \"taken.xml\".\n");
  // Only in.rod, in.req.xml and the taken.xml directory remain, so the failed rename left no
  // temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

}  // namespace
