// The exit status tells a build whether every file got its report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/tool_run.h"

namespace {

namespace fs = std::filesystem;

// A minimal readable ROD: a version header that the cases accept, then module, service, test and
// result records. a.rod and b.rod both use it.
const std::string kRod = "XANTO ProvKit ROD: 1.1.0\nMO m\nNS s\nNT t\nRT CORRECT\n";

TEST(ExitStatusTest, EveryOutcome) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> reports;  // that must be there afterwards
    long file_size_limit = 0;
    std::optional<std::string> err = std::nullopt;
  } cases[] = {
      {"every file converted", {"a.rod", "b.rod"}, 0, {"a.req.xml", "b.req.xml"}},
      {"options alone", {"-v", "-e"}, 0, {}},
      {"a warning, an invalid token, an assertion and a duplicate service",
       {"warned.rod", "quirks.rod"}, 0, {"warned.req.xml", "quirks.req.xml"}},
      {"one file missing among good ones", {"a.rod", "missing.rod", "b.rod"}, 1,
       {"a.req.xml", "b.req.xml"}},
      {"one file not recognised", {"a.rod", "garbage.rod"}, 1, {"a.req.xml"}},
      {"one version refused", {"refused.rod", "b.rod"}, 1, {"b.req.xml"}},
      {"a directory as input", {"a.rod", "dir.rod"}, 1, {"a.req.xml"}},
      {"the report cannot be created", {"a.rod", "-ono/such/dir/x.xml"}, 1, {}},
      {"the report cannot be written whole", {"big.rod", "a.rod"}, 1, {"a.req.xml"}, 4000},
      {"the run log cannot be written", {"-lfull.log", "a.rod"}, 1, {"a.req.xml"}, 4000,
       "xntxrd: Unable to open file \"full.log\".\n"},
      {"no argument", {}, 255, {}},
      {"unusable header file", {"a.rod", "-hmissing.txt"}, 255, {}},
      // An endless header file is refused before anything is converted,
      // with the memory message, not an abort.
      {"endless header file", {"a.rod", "-h/dev/zero"}, 255, {}, 0, "xntxrd: Not enought memory.\n"},
      {"unusable run log", {"-lno/such/dir/log", "a.rod"}, 255, {}},
  };
  // Every case gets a fresh directory with all the inputs, so no case sees another case's reports.
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "a.rod", kRod);
    write_file(dir / "b.rod", kRod);
    write_file(dir / "warned.rod", "XANTO ProvKit ROD: 1.2.0\nNS s\n");
    write_file(dir / "quirks.rod", kRod + "ZZ unknown\nFP9\nNS s\nNT u\n");
    write_file(dir / "refused.rod", "XANTO ProvKit ROD: 2.1.0\nNS s\n");
    write_file(dir / "garbage.rod", "not a test run\n");
    fs::create_directory(dir / "dir.rod");
    std::string big = kRod;
    while (big.size() < 8000) big += "CO a comment that makes the report too big for the limit\n";
    write_file(dir / "big.rod", big);
    // full.log already holds more than the 4000-byte limit of its case, so the log line cannot be
    // added. That costs status 1, while a.req.xml is still made.
    write_file(dir / "full.log", std::string(5000, 'x') + "\n");
    ToolResult r = run_tool({.program_name = c.args.empty() ? "trepgen" : "",
                             .args = c.args,
                             .cwd = dir.path(),
                             .file_size_limit = c.file_size_limit});
    // Standard error is printed with a wrong status to show what the tool reported.
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
    if (c.err) {
      EXPECT_EQ(r.err, *c.err) << c.what;
    }
    for (const std::string& report : c.reports)
      EXPECT_TRUE(fs::exists(dir / report)) << c.what << ": " << report;
  }
}

TEST(ExitStatusTest, UnsetInstallationDirectory) {
  // With ZORVEXDIR removed, message_files_load ends the process with 7 before any file is touched.
  ToolResult r = run_tool({.args = {"a.rod"}, .env = {{"ZORVEXDIR", std::nullopt}}});
  EXPECT_EQ(r.status, 7);
  EXPECT_EQ(r.err, "Fatal Error: please setup ZORVEXDIR environment variable.\n");
}

}  // namespace
