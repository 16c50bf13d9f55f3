/*
 * Tests for rod_read and rod_field_value. The fixture installs a capturing error handler before
 * each test, so every diagnostic lands as a Report in one shared vector. read writes the given
 * bytes to a temporary file and keeps the resulting tree in a RodTree owned by the fixture. Most
 * tests compare rod_tree_text dumps, or the code, line and extra of each report, against fixed
 * expectations.
 */
#include "reader/rod_read.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "model/rod_queries.h"
#include "model/rod_release.h"
#include "model/rod_tree_printer.h"
#include "reader/rod_diagnostics.h"
#include "testsupport/tool_run.h"

namespace {

struct Report {
  std::uint32_t code;
  std::string file;
  std::int64_t line;
  std::string extra;
};
// Shared by every test and by the capture callback. SetUp clears it, and loops that read several
// files clear it themselves.
std::vector<Report> reports;

void capture(std::uint32_t code, const char* file, std::int64_t line, const char* extra) {
  reports.push_back({code, file, line, extra != nullptr ? extra : "<none>"});
}

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reports.clear();
    rod_set_error_handler(capture);
  }
  void TearDown() override { rod_reset_error_handler(); }

  // Reads the bytes as a ROD file; the tree is released with the fixture.
  RodNode* read(const std::string& bytes) {
    write_file(dir / "in.rod", bytes);
    // reset releases any tree from an earlier read in the same test, so a second read replaces the
    // first tree.
    tree.reset(rod_read((dir / "in.rod").c_str()));
    return tree.get();
  }
  // The tree of a file with the usual header, as text.
  std::string tree_of(const std::string& records) {
    read("XANTO ProvKit ROD: 1.1.0\n" + records);
    return rod_tree_text(tree.get());
  }

  TempDir dir;
  RodTree tree;
};

TEST_F(ReaderTest, HeaderAcceptance) {
  struct Case {
    const char* first_line;
    bool accepted;
    std::vector<std::pair<std::uint32_t, std::int64_t>> reports;
  } cases[] = {
      {"XANTO ProvKit ROD: 1.1.0\n", true, {}},
      {"XANTO ProvKit ROD: 1.1.9 trailing\r\n", true, {}},
      {"XANTO ProvKit ROD:   1.1.0\n", true, {}},
      {"XANTO ProvKit ROD: 1.2.0\n", true, {{5, 1}}},
      {"XANTO ProvKit ROD: 1.2.7\n", true, {{5, 1}}},
      {"XANTO ProvKit ROD: 2.1.0\n", false, {{4, 1}}},
      {"XANTO ProvKit ROD: 2.0.0\n", false, {{4, 1}}},
      {"XANTO ProvKit ROD: 1.1\n", false, {{3, 1}}},
      {"XANTO ProvKit ROD:1.x.0\n", false, {{3, 1}}},
      {"xanto ProvKit ROD: 1.1.0\n", false, {{3, 1}}},
      {"\n", false, {{3, 1}}},
      {"", false, {{3, 0}}},
      {"MO stack\n", true, {{5, 1}}},
  };
  for (const Case& c : cases) {
    // Every case reuses in.rod and the same fixture, so reports from the previous case must be
    // dropped.
    reports.clear();
    RodNode* root = read(c.first_line);
    EXPECT_EQ(root != nullptr, c.accepted) << c.first_line;
    std::vector<std::pair<std::uint32_t, std::int64_t>> got;
    for (const Report& r : reports) {
      got.emplace_back(r.code, r.line);
      EXPECT_EQ(r.file, (dir / "in.rod").string());
    }
    EXPECT_EQ(got, c.reports) << c.first_line;
  }
}

// A missing path and a directory both fail with code 0. Only the first report's line is pinned, at
// 0.
TEST_F(ReaderTest, MissingFileAndDirectoryCannotBeOpened) {
  EXPECT_EQ(rod_read((dir / "missing.rod").c_str()), nullptr);
  EXPECT_EQ(rod_read(dir.path().c_str()), nullptr);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].code, 0u);
  EXPECT_EQ(reports[0].line, 0);
  EXPECT_EQ(reports[1].code, 0u);
}

TEST_F(ReaderTest, ModuleFirstLineIsReadAsRecordOne) {
  read("MO stack\nZZ\n");
  EXPECT_STREQ(rod_name(tree.get()), "stack");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].code, 1u);
  EXPECT_EQ(reports[1].line, 2);
}

// The extra of an unknown record is at most its first two characters: "XY", "aa" from the 2 MiB
// line, and the lone "Z". The long line produces a single report.
TEST_F(ReaderTest, LinesAreCountedAfterTheHeader) {
  // Empty lines and lines of carriage returns count but are skipped; a long
  // line stays one line.
  tree_of("VM 1\n\r\n\r\nXY something\n" + std::string(2 * 1024 * 1024, 'a') +
          "\nZ\nDI whatever\nCO ok\n");
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].line, 4);
  EXPECT_EQ(reports[0].extra, "XY");
  EXPECT_EQ(reports[1].line, 5);
  EXPECT_EQ(reports[1].extra, "aa");
  EXPECT_EQ(reports[2].line, 6);
  EXPECT_EQ(reports[2].extra, "Z");
  EXPECT_STREQ(rod_version(tree.get()), "1");
}

TEST_F(ReaderTest, ReportRecords) {
  EXPECT_EQ(tree_of("MO stack\nVM 1.0\nVM   2.0 \nVO tool\nVS sv\nVP pv\nSO s.c\nPT s.ptu\n"
                    "CI arm\nDP d1\nDE d2\nTG tg\nCP cp\nOP op\nFO Cfo\nTE te\nTV tv\n"
                    "TC tc\nTI ti\nDI x\nBG\nVM\n"),
            "Report name=stack tg=tg source=s.c source_version=sv ptu=s.ptu "
            "ptu_version=pv tool_version=tool target=arm prepro=d1 run=d2 cp=cp op=op "
            "fo=Cfo te=te tv=tv tc=tc ti=ti\n");
  // fo=Cfo starts with C, so the query gives 1. BG, VM and DI with no or unknown values add no
  // report.
  EXPECT_EQ(rod_fo_starts_with_c(tree.get()), 1);
  EXPECT_TRUE(reports.empty());
}

// Worked cases: in "CO   text" with keep, the blank sits at index 2, so the value starts at 3 and
// is "  text". "TS\tx" has no blank, so it has no value. In "CO " the start equals the size, so
// there is none.
TEST_F(ReaderTest, FieldValues) {
  struct Case {
    const char* line;
    bool keep;
    const char* value;  // nullptr: none
  } cases[] = {{"CO   text", true, "  text"}, {"TS   text", false, "text"},
               {"TS", false, nullptr},        {"TS ", false, nullptr},
               {"TS    ", false, nullptr},    {"CO ", true, nullptr},
               {"CO  ", true, " "},           {"TS\tx", false, nullptr},
               {"TS a  b ", false, "a  b "}};
  for (const Case& c : cases) {
    auto value = rod_field_value(c.line, c.keep);
    EXPECT_EQ(value.has_value(), c.value != nullptr) << c.line;
    if (value && c.value) {
      EXPECT_EQ(*value, c.value) << c.line;
    }
  }
}

// Lines with a negative, missing or single-blank "FX 7" number fill nothing. "FX 17 seven.c" fills
// slot 7, so four slots end up named.
TEST_F(ReaderTest, FileTableGrowsAndPositionsBorrowIt) {
  read("XANTO ProvKit ROD: 1.1.0\nFX  150 a.c\nFX  450 b.c\nFX 7 ignored.c\n"
       "FX 17 seven.c\nFX  -3 neg.c\nFX\nFX  2000000000 far.c\n");
  auto& root = *static_cast<RodReport*>(tree.get());
  EXPECT_EQ(root.file_table_size, 3355443200);
  EXPECT_EQ(root.file_table.count(), 4u);
  EXPECT_STREQ(rod_file_table_slot(root, 150), "a.c");
  EXPECT_STREQ(rod_file_table_slot(root, 450), "b.c");
  EXPECT_STREQ(rod_file_table_slot(root, 7), "seven.c");
  EXPECT_STREQ(rod_file_table_slot(root, 2000000000), "far.c");
  // A slot inside the table that no FX line named reads as null.
  EXPECT_EQ(rod_file_table_slot(root, 151), nullptr);

  // FX 100 on a fresh table gives 200 slots.
  read("XANTO ProvKit ROD: 1.1.0\nFX  100 x\n");
  EXPECT_EQ(static_cast<RodReport*>(tree.get())->file_table_size, 200);
}

// An FP line gives its position to the next node of its kind only. Service b gets none after a
// takes suite:12. A file number missing from the table (9, 150) leaves its test without a
// position.
TEST_F(ReaderTest, PositionRecords) {
  EXPECT_EQ(tree_of("FX  0 suite\nFX  3 s.c\nFP7 0 12\nNS a\nNS b\nFP6 3 7\nNT t\n"
                    "FP6 9 1\nNT u\nFP7 3 5\nDB\nNS c\nFP4 3 -1\nNB e\nFP8 3 4\nFP 3 4\n"
                    "FP2  3 22\nNV v\nFP6 150 1\nNT w\n"),
            "Report\n"
            " services:\n"
            "  Service @suite:12 name=a\n"
            "  Service name=b\n"
            "   tests:\n"
            "    Test @s.c:7 name=t\n"
            "    Test name=u\n"
            "  Service name=c\n"
            "   tests:\n"
            "    Test name=w\n");
  // The check of an implicit element takes the variable position.
  read("XANTO ProvKit ROD: 1.1.0\nFX  3 s.c\nNS a\nNT t\nFP2  3 22\nNV v\n");
  // The check made by NV in a test without element sits in an implicit element. It still takes the
  // FP2 position s.c:22.
  RodNode* check = rod_checks(rod_elements(rod_tests(rod_services(tree.get()))));
  EXPECT_STREQ(rod_file(check), "s.c");
  EXPECT_EQ(rod_line(check), 22);
}

TEST_F(ReaderTest, FileRecords) {
  // NI before any FI is dropped. NI and FA attach to the latest FI.
  EXPECT_EQ(tree_of("NI lost\nFI a\nNI pa\nFA fa\nFI b\nFA fb\n"),
            "Report\n"
            " files:\n"
            "  FileEntry name=a path=pa fa=fa\n"
            "  FileEntry name=b fa=fb\n");
}

}  // namespace

namespace {

// Lowers the most an arena may hold for one test.
class ArenaLimit {
 public:
  // The previous maximum is saved before it is lowered, so the destructor can restore it for later
  // tests.
  explicit ArenaLimit(std::uint64_t bytes) : saved_(RodArena::max_bytes()) {
    RodArena::set_max_bytes(bytes);
  }
  ~ArenaLimit() { RodArena::set_max_bytes(saved_); }

 private:
  std::uint64_t saved_;
};

// A tree that would outgrow what its references can address ends the
// reading with std::bad_alloc, with nothing left behind (the leak checkers
// of the sanitizer and memcheck runs see to that); under the limit the same
// file reads completely.
TEST_F(ReaderTest, TreeBeyondTheLimitEndsTheReading) {
  std::string records = "XANTO ProvKit ROD: 1.1.0\nNS s\nNT t\nNB e\n";
  for (int check = 0; check < 20000; ++check)
    records += "NV v" + std::to_string(check) + "\nVA 1\nRV CORRECT\nCO a comment\n";
  records += "RT CORRECT\nVI 0\n";
  write_file(dir / "big.rod", records);
  {
    ArenaLimit limit(512 * 1024);
    // The exception leaves rod_read, so no tree reaches a RodTree. The limit is restored at the
    // closing brace, before the second read.
    EXPECT_THROW(rod_read((dir / "big.rod").c_str()), std::bad_alloc);
  }
  RodTree whole(rod_read((dir / "big.rod").c_str()));
  RodNode* element = rod_elements(rod_tests(rod_services(whole.get())));
  int checks = 0;
  for (RodNode* check = rod_checks(element); check != nullptr; check = rod_next(check)) ++checks;
  EXPECT_EQ(checks, 20000);
  EXPECT_TRUE(reports.empty());
}

// A large regular file is read ahead on a helper thread, a pipe line by line
// on the reading thread: the same bytes make the same tree and the same
// messages either way, a NUL byte, a carriage return and an unfinished last
// line included.
TEST_F(ReaderTest, LargeFileMakesTheTreeAPipeMakes) {
  std::string records = "XANTO ProvKit ROD: 1.1.0\nMO big\n";
  // The loop runs until the records pass 10 MiB. The QQ line gives one report per test, and the CO
  // line ends in a carriage return.
  for (int test = 0; records.size() < (10u << 20); ++test) {
    const std::string n = std::to_string(test);
    records += "NS s" + std::to_string(test % 300) + "\nNT t" + n + "\nCO comment " + n +
               "\r\nNB e\nNV v" + n + "\nVA " + n + "\nRV CORRECT\nRQ R" + n + ", k=" + n +
               "\nKL line " + n + "\nQQ\n";
  }
  // The length 12 keeps the NUL inside the text. The dump later shows text=cut, so the comment
  // ends at the NUL. The last record has no newline.
  records += std::string("CO cut\0here\n", 12) + "NT unfinished";
  write_file(dir / "big.rod", records);
  RodTree from_file(rod_read((dir / "big.rod").c_str()));
  const std::vector<Report> file_reports = reports;
  reports.clear();

  const std::filesystem::path fifo = dir / "big.fifo";
  // Opening a FIFO for writing blocks until a reader opens it, so the writer runs on its own
  // thread while rod_read reads on this one.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    std::FILE* out = std::fopen(fifo.c_str(), "w");
    std::fwrite(records.data(), 1, records.size(), out);
    std::fclose(out);
  });
  RodTree from_pipe(rod_read(fifo.c_str()));
  // Joined only after rod_read has seen end of file, which comes when the writer closes its end.
  writer.join();

  ASSERT_NE(from_file.get(), nullptr);
  const std::string text = rod_tree_text(from_file.get());
  // Comparing with == inside EXPECT_TRUE keeps a failure from printing both multi-megabyte dumps.
  EXPECT_TRUE(text == rod_tree_text(from_pipe.get()));
  EXPECT_NE(text.find("Test name=unfinished"), std::string::npos);
  EXPECT_NE(text.find("text=cut\n"), std::string::npos);
  ASSERT_EQ(reports.size(), file_reports.size());
  EXPECT_GT(reports.size(), 1000u);  // one invalid token per test
  // Both paths must report the same lines in the same order.
  for (std::size_t i = 0; i < reports.size(); ++i)
    EXPECT_EQ(reports[i].line, file_reports[i].line) << i;
}

}  // namespace
