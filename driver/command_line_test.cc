/*
 * Unit tests of the command line, run in the test process. default_output_name is checked against
 * a table of names. FilePassTest drives command_line_run with doubles for the reader, writer and
 * release, which record into the global `pass`. SetUp clears that record, and run() puts the
 * program name first, builds a null-terminated argv and captures standard error around the call.
 * The tests then compare the names read and written, the number of releases, the settings the
 * writer last saw and the exact message text.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/rod_node.h"
#include "testsupport/tool_run.h"
#include "writer/run_settings.h"

namespace {

// Only a final .rod or .ROD is cut. ".Rod", a ".rod" that is not at the end, and a name that is
// nothing but ".rod" keep their text and just get ".req.xml" appended.
TEST(OutputNameTest, OnlyAFinalRodEndingIsCut) {
  struct Case {
    const char* input;
    const char* output;
  } cases[] = {{"x.rod", "x.req.xml"},         {"dir/x.ROD", "dir/x.req.xml"},
               {"x.Rod", "x.Rod.req.xml"},     {"x.rod.bak", "x.rod.bak.req.xml"},
               {".rod", ".rod.req.xml"},       {"x", "x.req.xml"},
               {"a.rod", "a.req.xml"},         {"../d.x/y.rod", "../d.x/y.req.xml"}};
  for (const Case& c : cases) EXPECT_EQ(default_output_name(c.input), c.output) << c.input;
}

// Doubles of the reader, writer and release that record the file pass.
struct Pass {
  std::vector<std::string> read;
  std::vector<std::string> written;
  int released = 0;
  std::vector<std::string> unreadable;
  std::vector<std::string> unwritable;
  RunSettings settings;  // as the writer was last given them
} pass;

// Records every name it is asked for, then returns nullptr for names listed in unreadable, as the
// reader does when a file was not read. Any other name gets a fresh report.
RodNode* fake_read(const char* name) {
  pass.read.push_back(name);
  for (const std::string& bad : pass.unreadable)
    if (bad == name) return nullptr;
  return rod_new_report();
}
bool fake_write(const char* output, RodNode*, const RunSettings& settings) {
  pass.written.push_back(output);
  pass.settings = settings;
  for (const std::string& bad : pass.unwritable)
    if (bad == output) return false;
  return true;
}
void fake_release(RodNode* node) {
  ++pass.released;
  delete static_cast<RodReport*>(node);
}

class FilePassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // pass is global, so without this reset one test's records would leak into the next.
    pass = {};
  }

  int run(std::vector<std::string> args) {
    args.insert(args.begin(), "trepgen");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Moving the vector keeps each string's characters where they are, so argv's pointers stay
    // valid. storage keeps them alive after run returns.
    storage = std::move(args);
    testing::internal::CaptureStderr();
    int result = command_line_run(static_cast<int>(storage.size()), argv.data(),
                                  {fake_read, fake_write, fake_release});
    err = testing::internal::GetCapturedStderr();
    return result;
  }

  std::vector<std::string> storage;  // keeps the settings' texts alive
  std::string err;
  TempDir dir;
};

TEST_F(FilePassTest, EveryFileIsReadWrittenAndReleased) {
  pass.unreadable = {"bad.rod"};
  // bad.rod is neither written nor released, yet the run goes on to d/b.ROD and ends with 1. The
  // doubles print nothing, so standard error stays empty.
  EXPECT_EQ(run({"a.rod", "bad.rod", "d/b.ROD"}), 1);
  EXPECT_EQ(pass.read, (std::vector<std::string>{"a.rod", "bad.rod", "d/b.ROD"}));
  EXPECT_EQ(pass.written, (std::vector<std::string>{"a.req.xml", "d/b.req.xml"}));
  EXPECT_EQ(pass.released, 2);
  EXPECT_EQ(err, "");
}

TEST_F(FilePassTest, OptionsApplyWhereverTheyStand) {
  const std::string header = (dir / "h.txt").string();
  write_file(header, "A=b\n");
  // Both files get out.xml even though -o stands after a.rod, so options take effect before any
  // file is converted. -x and "-" are neither converted nor a failure.
  EXPECT_EQ(run({"a.rod", "-oout.xml", "b.rod", "-verbose", "-e", "-h" + header, "-x", "-"}), 0);
  EXPECT_EQ(pass.written, (std::vector<std::string>{"out.xml", "out.xml"}));
  EXPECT_TRUE(pass.settings.verbose_mode);
  EXPECT_TRUE(pass.settings.element_mode);
  EXPECT_EQ(pass.settings.head_file_name, header);
  EXPECT_EQ(pass.settings.header_lines, std::vector<std::string>{"A=b"});
  EXPECT_EQ(err, "");
}

TEST_F(FilePassTest, AnEmptyOutputNameStopsTheRun) {
  // "-o name.rod": the blank leaves -o empty; no report could be put in
  // place under that name, so nothing is read.
  EXPECT_EQ(run({"-o", "name.rod"}), -1);
  EXPECT_TRUE(pass.read.empty());
  EXPECT_EQ(err, "xntxrd: Unable to open file \"\".\n");
  // A later -o replaces the empty one, as options do.
  EXPECT_EQ(run({"-o", "name.rod", "-oout.xml"}), 0);
  EXPECT_EQ(pass.written, (std::vector<std::string>{"out.xml"}));
}

TEST_F(FilePassTest, DoubleDashEndsTheOptions) {
  // After the first --, every argument is a file, including a second -- and -v. The -e before it
  // still applies.
  EXPECT_EQ(run({"-e", "--", "-oa.rod", "--", "-v"}), 0);
  EXPECT_EQ(pass.read, (std::vector<std::string>{"-oa.rod", "--", "-v"}));
  EXPECT_EQ(pass.written, (std::vector<std::string>{"-oa.req.xml", "--.req.xml", "-v.req.xml"}));
  EXPECT_TRUE(pass.settings.element_mode);
  EXPECT_FALSE(pass.settings.verbose_mode);
}

TEST_F(FilePassTest, OptionsAloneConvertNothing) {
  EXPECT_EQ(run({"-v"}), 0);
  EXPECT_TRUE(pass.read.empty());
  EXPECT_EQ(err, "");
}

TEST_F(FilePassTest, UnusableHeaderOrLogStopsBeforeAnyFile) {
  const std::string missing = (dir / "missing.txt").string();
  const std::string log_in_missing_dir = (dir / "no" / "log").string();
  // Header and log are both opened during the option pass. A bad one ends the run with -1 although
  // a.rod comes first, and the message quotes the name after the two-character option.
  for (const std::string& option : {"-h" + missing, "-l" + log_in_missing_dir}) {
    pass = {};
    EXPECT_EQ(run({"a.rod", option}), -1) << option;
    EXPECT_TRUE(pass.read.empty()) << option;
    EXPECT_EQ(err, "xntxrd: Unable to open file \"" + option.substr(2) + "\".\n");
  }
  // A later usable occurrence does not help: each one is tried when met.
  const std::string good = (dir / "good.txt").string();
  write_file(good, "");
  EXPECT_EQ(run({"-h" + missing, "-h" + good, "a.rod"}), -1);
}

TEST_F(FilePassTest, LogFileIsCreatedByTheOptionPass) {
  const std::string log = (dir / "run.log").string();
  EXPECT_EQ(run({"-l" + log}), 0);
  EXPECT_TRUE(std::filesystem::exists(log));
  EXPECT_EQ(read_file(log), "");
}

}  // namespace
