/*
 * Tests how rod_read turns record lines into a report tree. Each case writes a header line and
 * then records to a temporary file, reads it back, and compares the printed tree and what went to
 * standard error. A table of cases covers each record family. Separate tests check source places
 * shared between nodes, a multi-megabyte comment, duplicate-name warnings, the line span each
 * service and test keeps, and the order of services across thousands of reopened names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "model/rod_queries.h"
#include "model/rod_release.h"
#include "model/rod_tree_printer.h"
#include "reader/rod_diagnostics.h"
#include "reader/rod_read.h"
#include "testsupport/tool_run.h"

namespace {

// Counts calls to the handler installed with rod_set_error_handler. The duplicate-name test
// expects it to stay 0, because its warnings go to standard error instead.
int handled = 0;
// Has the signature rod_set_error_handler takes; it ignores its arguments and only counts.
void count_reports(std::uint32_t, const char*, std::int64_t, const char*) { ++handled; }

// Reads the records after a version header; returns the tree as text and
// what went to the standard error stream.
struct Built {
  // Output of rod_tree_text: one node per line, indented one space per level, with children
  // grouped under a list name such as "services:" or "notes:".
  std::string tree;
  std::string err;
};

// Standard error is captured only around rod_read, so anything written while printing the tree is
// not in err.
Built build(const std::string& records) {
  TempDir dir;
  write_file(dir / "in.rod", "XANTO ProvKit ROD: 1.1.0\n" + records);
  testing::internal::CaptureStderr();
  // The RodTree holds the result of rod_read until the function returns; the text is taken through
  // get() before then.
  RodTree tree(rod_read((dir / "in.rod").c_str()));
  std::string err = testing::internal::GetCapturedStderr();
  return {rod_tree_text(tree.get()), err};
}

// The text in what labels a failing expectation, records are the lines after the header, and tree
// is the exact expected printer output.
struct Case {
  const char* what;
  const char* records;
  const char* tree;
};

// Traces worth knowing: an NS with a name already in the list reopens that service, replaces its
// tests and drops every service after it, so a, b, a, c, b ends as a, c, b. An unnamed NS matches
// any later name. Notes read after a VI record are held back and land on the next test or service
// opened. Records with no parent to hang on, as in the last case, are dropped without a message.
const Case kCases[] = {
    {"services and tests in order", "NS a\nNT t1\nNT t2\nNS b\nNT t3\n",
     "Report\n services:\n  Service name=a\n   tests:\n    Test name=t1\n    Test name=t2\n"
     "  Service name=b\n   tests:\n    Test name=t3\n"},
    {"variables without element make an Exception element", "NS s\nNT t\nNV x\nNV y\n",
     "Report\n services:\n  Service name=s\n   tests:\n    Test name=t\n     elements:\n"
     "      Element name=Exception\n       checks:\n        Check name=x\n"
     "        Check name=y\n"},
    {"sql rows make an sql table element", "NS s\nNT t\nBD r 1 2\nBD  q\nFB\n",
     "Report\n services:\n  Service name=s\n   tests:\n    Test name=t\n     elements:\n"
     "      Element name=sql table\n       checks:\n        Check sql_row name=r init=1 va=2\n"
     "        Check sql_row name=q init= va=\n"
     "        Check table_end name=End of sql table\n"},
    {"notes after VI wait for the next test", "NS s\nNT t\nVI 0\nCO c1\nNT u\n",
     "Report\n services:\n  Service name=s\n   tests:\n    Test name=t vi=0\n"
     "    Test name=u\n     notes:\n      Note C text=c1\n"},
    {"notes after VI wait for the next service", "NS s\nNT t\nVI 1\nRQ r1\nCO c2\nNS s2\n",
     "Report\n services:\n  Service name=s\n   tests:\n    Test name=t vi=1\n"
     "  Service name=s2\n   notes:\n    Note R text=r1\n    Note C text=c2\n"},
    {"a comment before any service goes to the root", "CO   c0\nNS s\n",
     "Report\n notes:\n  Note C text=  c0\n services:\n  Service name=s\n"},
    {"abort records fail the test and the service for good",
     "NS s\nNT t\nRT CORRECT\nAS disk full\nRT CORRECT\nRS CORRECT\nNT u\nAT\n",
     "Report\n services:\n  Service name=s status=INCORRECT\n   tests:\n"
     "    Test name=t status=INCORRECT service_abort=disk full\n     notes:\n"
     "      Note S text=disk full: *** SERVICE EXECUTION ABORTED ***\n"
     "    Test name=u status=INCORRECT test_abort=\n     notes:\n"
     "      Note A text=Warning: *** TEST EXECUTION ABORTED ***\n"},
    {"an abort outside a test keeps no cause", "AT  x\n",
     "Report\n notes:\n  Note A text= x: *** TEST EXECUTION ABORTED ***\n"},
    {"a known name without position reopens its service", "NS a\nNT t\nNS a\nNT u\n",
     "Report\n services:\n  Service name=a\n   tests:\n    Test name=u\n"},
    {"an unnamed service takes every later name", "NS\nNT t\nNS b\nNT u\n",
     "Report\n services:\n  Service\n   tests:\n    Test name=u\n"},
    {"reopening cuts off the services after the match", "NS a\nNS b\nNS a\nNS c\nNS b\n",
     "Report\n services:\n  Service name=a\n  Service name=c\n  Service name=b\n"},
    {"coverage marker", "NS s\nNT t\nNV XNTCOV_foo.c\n",
     "Report\n services:\n  Service name=s\n   tests:\n    Test name=t\n     elements:\n"
     "      Element name=Exception\n       checks:\n        Check coverage name=Coverage foo.c\n"},
    {"stub values and call parameters", "NS s\nNT t\nMN s1\nVA 2\nMC c\nMP p\nVA 3\nMP q\n",
     "Report\n services:\n  Service name=s\n   tests:\n    Test name=t\n     elements:\n"
     "      Element name=Stub\n       stubs:\n        Stub name=s1 va=2\n         calls:\n"
     "          StubCall name=c\n           checks:\n            Check name=p va=3\n"
     "            Check name=q\n"},
    {"labels are joined", "NS s\nLI a\nLI\nLI b\n",
     "Report\n services:\n  Service name=s label=a, b\n"},
    {"an implicit element replaces the elements of the test", "NS s\nNT t\nNB e1\nVI 0\nMN m\n",
     "Report\n services:\n  Service name=s\n   tests:\n    Test name=t vi=0\n     elements:\n"
     "      Element name=Stub\n       stubs:\n        Stub name=m\n"},
    {"environments", "NS s\nNT t\nEN env\nNV x\nNV y\nNB e2\nEN en2\n",
     "Report\n services:\n  Service name=s\n   tests:\n    Test name=t\n     elements:\n"
     "      Element name=Environment\n       environments:\n        Environment name=env\n"
     "         checks:\n          Check name=x\n          Check name=y\n"
     "      Element name=e2\n       environments:\n        Environment name=en2\n"},
    {"coverage and TF lines", "KL root line\nNS s\nKL  s line\nTF  tf1\nNT t\nKL t line\nNS s2\nTF tf2\n",
     "Report\n coverage:\n  Note K text=root line\n services:\n  Service name=s\n"
     "   coverage:\n    Note K text= s line\n   tf:\n    Note T text=tf1\n    Note T text=tf2\n"
     "   tests:\n    Test name=t\n     coverage:\n      Note K text=t line\n"
     "  Service name=s2\n"},
    {"notes on elements and checks", "NS s\nNT t\nNB e\nCO on element\nNV x\nRQ on check\nCO more\n",
     "Report\n services:\n  Service name=s\n   tests:\n    Test name=t\n     elements:\n"
     "      Element name=e\n       notes:\n        Note C text=on element\n       checks:\n"
     "        Check name=x\n         notes:\n          Note R text=on check\n"
     "          Note C text=more\n"},
    {"MO closes the open nodes; a new service replaces the list", "NS s\nNT t\nMO m\nNT u\nNS s2\n",
     "Report name=m\n services:\n  Service name=s2\n"},
    {"values of services, tests and checks",
     "NS s\nTS type\nRS I\nRS CORRECT\nTE te\nNT t\nFT ft\nDT dt\nEI 3\nIC 4\nNB e\nNV x\nIN i\n"
     "VA a\nV1 b\nV2 c\nRV INCORRECT\n",
     "Report\n services:\n  Service name=s type=type status=I te=te\n   tests:\n"
     "    Test name=t ft=ft dt=dt ei=3 ic=4\n     elements:\n      Element name=e\n"
     "       checks:\n        Check name=x init=i va=a v1=b v2=c verdict=INCORRECT\n"},
    {"records without a place are skipped", "NT t\nFB\nNB e\nMC c\nMP p\nTF x\nTS t\nRT r\nIN i\nVA 1\n",
     "Report\n"},
};

// Each case is read from its own file and must write nothing to standard error, so even the
// skipped records of the last case are dropped silently.
TEST(TreeBuildingTest, RecordFamilies) {
  for (const Case& c : kCases) {
    Built built = build(c.records);
    EXPECT_EQ(built.tree, c.tree) << c.what;
    EXPECT_EQ(built.err, "") << c.what;
  }
}

// In this input the digit after FP picks the kind of node that takes the line: 4 for elements, 2
// for checks, 3 for stubs and 5 for environments. FX names the file. The FP2 with no line leaves w
// without a place, and the comment on the MP line notes that stub-call parameters take none.
TEST(TreeBuildingTest, NodesBelowATestTakeTheirPositionAndShareIt) {
  TempDir dir;
  write_file(dir / "in.rod",
             "XANTO ProvKit ROD: 1.1.0\nFX  0 a.c\nNS s\nNT t\nFP4 0 3\nNB d\nNB e\nNV before\nFP2 0 5\n"
             "NV x\nCO on x\nNV y\nFX  0 b.c\nNV z\nFP2 0 9\nFP3 0 7\nMN m\nMC c\nMP p\nFP2 0\n"
             "NV w\nFP5 0 8\nEN v\n");  // MP takes none
  RodTree tree(rod_read((dir / "in.rod").c_str()));
  EXPECT_EQ(rod_tree_text(tree.get()),
            "Report\n services:\n  Service name=s\n   tests:\n    Test name=t\n     elements:\n"
            "      Element @a.c:3 name=d\n"
            "      Element @a.c:3 name=e\n       checks:\n        Check name=before\n"
            "        Check @a.c:5 name=x\n         notes:\n          Note C text=on x\n"
            "        Check @a.c:5 name=y\n        Check @b.c:5 name=z\n"
            "        Check name=w\n"
            "       environments:\n        Environment @b.c:8 name=v\n"
            "       stubs:\n        Stub @b.c:7 name=m\n"
            "         calls:\n          StubCall name=c\n"
            "           checks:\n            Check name=p\n");
  // The first element of the first test of the first service is d, and its successor is e.
  RodNode* first = rod_elements(rod_tests(rod_services(tree.get())));
  RodNode* element = rod_next(first);
  // Pointer equality: d and e share one place object rather than holding two equal ones.
  EXPECT_EQ(static_cast<RodPlace*>(rod_as<RodElement>(first)->place),
            static_cast<RodPlace*>(rod_as<RodElement>(element)->place));
  EXPECT_EQ(rod_line(element), 3);
  EXPECT_STREQ(rod_file(element), "a.c");
  std::vector<RodCheck*> checks;
  for (RodNode* node = rod_checks(element); node != nullptr; node = rod_next(node))
    checks.push_back(rod_as<RodCheck>(node));
  // before, x, y, z and w, in the order they were read.
  ASSERT_EQ(checks.size(), 5u);
  // One position record, one file: one place for both checks.
  EXPECT_EQ(static_cast<RodPlace*>(checks[1]->place), static_cast<RodPlace*>(checks[2]->place));
  // z has the same line as y, but FX changed the file in between, so z gets a place of its own
  // with the new file and the old line.
  EXPECT_NE(static_cast<RodPlace*>(checks[2]->place), static_cast<RodPlace*>(checks[3]->place));
  EXPECT_EQ(rod_line(checks[3]), 5);
  EXPECT_STREQ(rod_file(checks[3]), "b.c");
  EXPECT_EQ(rod_line(checks[0]), 0);
  EXPECT_EQ(rod_file(checks[4]), nullptr);
  // The CO after x attaches to x alone and not to its neighbours.
  EXPECT_EQ(rod_notes(checks[0]), nullptr);
  EXPECT_EQ(rod_notes(checks[2]), nullptr);
  EXPECT_STREQ(rod_note_text(rod_notes(checks[1])), "on x");
}

// The comment runs over three megabytes with no line feed before "NS", so NS is part of its text
// and no service opens. The note must keep that text whole, and reading still goes on to report ZZ
// as an invalid token.
TEST(TreeBuildingTest, LongCommentStaysOneNote) {
  const std::string text(3 * 1024 * 1024, 'x');
  Built built = build("CO " + text + "NS\nZZ\n");
  EXPECT_EQ(built.tree, "Report\n notes:\n  Note C text=" + text + "NS\n");
  EXPECT_NE(built.err.find("line 2: Invalid token 'ZZ'"), std::string::npos) << built.err;
}

// Services named under a position are not reopened: both a's stay, with a warning that quotes both
// lines. The unnamed service matches b, as it matches any name, and since it has no place its line
// is quoted as 0. The handler is reset right after the read so later tests see the default.
TEST(TreeBuildingTest, DuplicateNamesWithPositionsAreWarnedAboutAndKept) {
  handled = 0;
  rod_set_error_handler(count_reports);
  Built built = build("FX  0 f\nFP7 0 12\nNS a\nFP7 0 40\nNS a\nNS\nFP7 0 5\nNS b\n");
  rod_reset_error_handler();
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(built.err,
            "Zorvex-W-DUPSRVNAM: Duplicate service name a: line 40. first declaration at "
            "line 12.\n"
            "Zorvex-W-DUPSRVNAM: Duplicate service name b: line 5. first declaration at "
            "line 0.\n");
  EXPECT_EQ(built.tree,
            "Report\n services:\n  Service @f:12 name=a\n  Service @f:40 name=a\n"
            "  Service\n  Service @f:5 name=b\n");
}

// The lines from a test's own record to the record that closes it (another
// test or service) or to the end of the file.
TEST(TreeBuildingTest, TestsKnowHowManyLinesTheyTook) {
  TempDir dir;
  // Spans traced: s covers NS through t2 (6 lines); t1 covers its NT, NV, VA and RV (4); t2 is
  // closed at once by NS s2 (1); s2 and t3 run to NS s3 (3 and 2).
  std::string records =
      "NS s\nNT t1\nNV x\nVA 1\nRV CORRECT\nNT t2\nNS s2\nNT t3\nCO c\nNS s3\nNT t4\n"
      "CO c\nNS s3\nNT t5\n";
  records += "NT long\n";
  // long spans its NT plus 70000 comments, 70001 lines, and is reported as the cap, 65535.
  for (int i = 0; i < 70000; ++i) records += "CO c\n";
  records += "NT last\nCO c\n";
  write_file(dir / "in.rod", "XANTO ProvKit ROD: 1.1.0\n" + records);
  RodTree tree(rod_read((dir / "in.rod").c_str()));
  std::vector<std::pair<std::string, std::int64_t>> spans;
  for (RodNode* service = rod_services(tree.get()); service != nullptr;
       service = rod_next(service)) {
    spans.emplace_back(rod_name(service), rod_line_span(service));
    for (RodNode* test = rod_tests(service); test != nullptr; test = rod_next(test))
      spans.emplace_back(rod_name(test), rod_line_span(test));
  }
  // s3 was reopened: its tests were replaced by t5 and on, and its span is
  // the lines of both times it was open (3 + 70005), t4's included. A
  // service's span is not capped like a test's.
  const std::vector<std::pair<std::string, std::int64_t>> expected = {
      {"s", 6},  {"t1", 4}, {"t2", 1},        {"s2", 3},    {"t3", 2},
      {"s3", 70008}, {"t5", 1}, {"long", 65535}, {"last", 2}};
  EXPECT_EQ(spans, expected);
  // The report root and a null node both have span 0.
  EXPECT_EQ(rod_line_span(tree.get()), 0);
  EXPECT_EQ(rod_line_span(nullptr), 0);
}

// A module or begin record closes the open service: the lines after it are
// no service's.
TEST(TreeBuildingTest, ServicesCountOnlyTheLinesWhileOpen) {
  TempDir dir;
  // The only service left counts NS and NT from before MO, plus the second NS. The two comments
  // after MO and the one after BG are counted by no service.
  write_file(dir / "in.rod",
             "XANTO ProvKit ROD: 1.1.0\nNS a\nNT t\nMO m\nCO c\nCO c\nNS a\nBG\nCO c\n");
  RodTree tree(rod_read((dir / "in.rod").c_str()));
  RodNode* service = rod_services(tree.get());
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(rod_next(service), nullptr);
  EXPECT_EQ(rod_line_span(service), 3);  // NS NT, then the second NS
}

// Names s0 to s4999 repeat four times. From the second round on, each name is found: reopening s0
// cuts off s1 to s4999, and they then come back one at a time in order. The tree ends as 5000
// services of one test each, three lines apiece, plus the Report and services lines.
TEST(TreeBuildingTest, ManyServicesStayInOrder) {
  std::string records;
  for (int i = 0; i < 20000; ++i) records += "NS s" + std::to_string(i % 5000) + "\nNT t\n";
  Built built = build(records);
  // Every name after the first 5000 reopens its service.
  EXPECT_EQ(std::count(built.tree.begin(), built.tree.end(), '\n'), 1 + 1 + 5000 * 3);
}

}  // namespace
