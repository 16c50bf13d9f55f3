// The real binary from ROD file to report, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testsupport/tool_run.h"

namespace {

namespace fs = std::filesystem;

// The head that every report starts with; the whole-report comparisons below prepend it.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<?xml-stylesheet type=\"text/xsl\" href=\"testreq_report.xsl\" ?>\n"
    "<!-- Zorvex/lib/reports/testreq_report.xsl -->\n";
// REPORT_INFO as it is written when no record sets any of its attributes.
const std::string kEmptyInfo = "\t<REPORT_INFO>\n\t</REPORT_INFO>\n";

// Each test runs the tool in its own temporary directory. `last` keeps the latest run, so a test
// can check what convert's run printed.
class ReportTest : public ::testing::Test {
 protected:
  // Converts the records (after a version header) and returns the report.
  std::string convert(const std::string& records, std::vector<std::string> options = {},
                      std::map<std::string, std::optional<std::string>> env = {}) {
    // The input is always in.rod, so the report read back is in.req.xml beside it.
    write_file(dir / "in.rod", "XANTO ProvKit ROD: 1.1.0\n" + records);
    options.push_back("in.rod");
    last = run_tool({.args = options, .cwd = dir.path(), .env = env});
    // A failing status is recorded but the report is still read, so the test also shows what was
    // written.
    EXPECT_EQ(last.status, 0);
    return read_file(dir / "in.req.xml");
  }

  TempDir dir;
  ToolResult last;
};

TEST_F(ReportTest, BundledExampleByteForByte) {
  fs::copy(source_dir() / "examples" / "stack.rod", dir / "stack.rod");
  fs::copy(source_dir() / "examples" / "stack_env.txt", dir / "stack_env.txt");
  // Fixed USER and HOME keep the author and every home reference the same on any machine. -e
  // writes elements and -h names the header file.
  ToolResult r = run_tool({.args = {"-e", "-hstack_env.txt", "stack.rod"},
                           .cwd = dir.path(),
                           .env = {{"USER", "qa"}, {"HOME", "/home/qa"}}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(read_file(dir / "stack.req.xml"),
            read_file(source_dir() / "examples" / "stack.expected.req.xml"));
  // The temporary is renamed into place, not left beside the report.
  EXPECT_FALSE(fs::exists(dir / "stack.req.xml.tmp"));
}

// Requirement parsing, environment references, coverage blocks and header
// lines through the real binary.
TEST_F(ReportTest, FeaturesFixtureByteForByte) {
  const fs::path data = source_dir() / "writer" / "testdata";
  fs::copy(data / "features.rod", dir / "features.rod");
  fs::copy(data / "features_env.txt", dir / "features_env.txt");
  ToolResult r = run_tool({.args = {"-v", "-hfeatures_env.txt", "features.rod"},
                           .cwd = dir.path(),
                           .env = {{"USER", "u"}, {"HOME", "/home/u"}, {"TREPGEN_EMPTY", ""}}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "RUN_1, status:OK, x, y:z\n"
            "RUN_2 keeps the comma separator, status:OK\n"
            "ENV_1, status:OK, home:/home/u/req, empty:[], unset:$TREPGEN_UNSET, twice:$/home/u\n"
            "ENV_2 first part, status:OK\n");
  EXPECT_EQ(read_file(dir / "features.req.xml"), read_file(data / "features.expected.req.xml"));
}

// Latin-1 and UTF-8 texts, control bytes in names, comments and coverage,
// and header keys that are no XML names or repeat, one forging an element:
// the report is readable and the same under every locale.
TEST_F(ReportTest, HostileFixtureByteForByte) {
  const fs::path data = source_dir() / "writer" / "testdata";
  fs::copy(data / "hostile.rod", dir / "hostile.rod");
  fs::copy(data / "hostile_env.txt", dir / "hostile_env.txt");
  // One expected file serves a UTF-8 locale, a Latin-1 locale and the plain C locale, so the
  // output must not depend on the locale.
  for (const char* lang : {"C.UTF-8", "fr_FR.ISO-8859-1", "C"}) {
    ToolResult r = run_tool({.args = {"-e", "-hhostile_env.txt", "hostile.rod"},
                             .cwd = dir.path(),
                             .env = {{"LANG", lang}, {"USER", "u"}, {"HOME", "/home/u"}}});
    EXPECT_EQ(r.status, 0) << lang;
    EXPECT_EQ(r.out + r.err, "") << lang;
    EXPECT_EQ(read_file(dir / "hostile.req.xml"), read_file(data / "hostile.expected.req.xml"))
        << lang;
  }
}

TEST_F(ReportTest, EmptyReport) {
  // This is an exact comparison. With no records the run is OK, the author is Unknown, and the
  // file ends right after </RUN> with no newline.
  EXPECT_EQ(convert(""), kHead + "<RUN TESTSUITE_PATH=\"\" AUTHOR=\"Unknown\" STATUS=\"OK\">\n" +
                             kEmptyInfo + "</RUN>");
}

TEST_F(ReportTest, Author) {
  // A non-empty USERNAME wins over USER, and an empty one falls back to USER. With neither holding
  // a name the author is Unknown, and the name is always escaped.
  struct Case {
    std::optional<std::string> username, user;
    std::string author;
  } cases[] = {{"win", "unix", "win"},
               {"", "unix", "unix"},
               {"", "", "Unknown"},
               {std::nullopt, std::nullopt, "Unknown"},
               {"a&b<\"c\"", std::nullopt, "a&amp;b&lt;&quot;c&quot;"}};
  for (const Case& c : cases) {
    // The FX record's path becomes TESTSUITE_PATH and is escaped like the author.
    std::string report = convert("FX  0 /suite & co\n", {}, {{"USERNAME", c.username}, {"USER", c.user}});
    EXPECT_NE(report.find("<RUN TESTSUITE_PATH=\"/suite &amp; co\" AUTHOR=\"" + c.author +
                          "\" STATUS=\"OK\">\n"),
              std::string::npos)
        << report;
  }
}

TEST_F(ReportTest, NonAsciiTextsComeOutAsUtf8UnderEveryLocale) {
  // Latin-1 bytes and UTF-8 text both reach the report as UTF-8, never raw
  // and never encoded twice, whatever each field's own conversion.
  write_file(dir / "in.rod",
             "XANTO ProvKit ROD: 1.1.0\nMO caf\xE9\nKL File  \xE9.c\nKL x\t(1/2)\n"
             "KL File m\xC3\xA9tier.c\nKL y\t(1/2)\nNS s\xC3\xA9rvice\n");
  for (const char* lang : {"fr_FR.ISO-8859-1", "C.UTF-8", "C"}) {
    // USER holds a Latin-1 byte too, so AUTHOR goes through the same conversion under each locale.
    ToolResult r = run_tool({.args = {"in.rod"}, .cwd = dir.path(),
                             .env = {{"LANG", lang}, {"USER", "caf\xE9"}}});
    EXPECT_EQ(r.status, 0) << lang;
    std::string report = read_file(dir / "in.req.xml");
    EXPECT_NE(report.find("AUTHOR=\"caf\xC3\xA9\""), std::string::npos) << lang;
    EXPECT_NE(report.find("REPORT_NAME=\"caf\xC3\xA9\""), std::string::npos) << lang;
    EXPECT_NE(report.find("MODULE=\"\xC3\xA9.c\""), std::string::npos) << lang;
    EXPECT_NE(report.find("MODULE=\"m\xC3\xA9tier.c\""), std::string::npos) << lang;
    EXPECT_NE(report.find("<SERVICE NAME=\"s\xC3\xA9rvice\""), std::string::npos) << lang;
  }
}

TEST_F(ReportTest, LeadingByteOrderMarkStaysInEveryDecodedText) {
  // Valid UTF-8 is kept as it stands, a leading U+FEFF included, in the
  // texts that are decoded on their way (values, keys, names) as in those
  // copied as bytes.
  const std::string bom = "\xEF\xBB\xBF";
  // The expected forms also show the naming rules. An unnamed value gets att_1, header keys and
  // typed tags come out upper-cased, and in a typed entry the part before ':' names the attribute.
  struct Case {
    const char* what;
    std::string records;
    std::string header;
    std::string expected;
  } cases[] = {
      {"attribute value", "MO m\nRQ R " + bom + "v\n", "",
       "<ATTRIBUTE NAME=\"att_1\" VALUE=\"" + bom + "v\">"},
      {"named attribute value", "MO m\nRQ R, k: " + bom + "v\xC3\xA9\n", "",
       "<ATTRIBUTE NAME=\"k\" VALUE=\"" + bom + "v\xC3\xA9\">"},
      {"second mark", "MO m\nRQ R " + bom + bom + "v\n", "",
       "<ATTRIBUTE NAME=\"att_1\" VALUE=\"" + bom + bom + "v\">"},
      {"$VAR value", "MO m\nRQ R, k: $TREPGEN_T_BOM\n", "",
       "<ATTRIBUTE NAME=\"k\" VALUE=\"" + bom + "w\">"},
      {"header key", "MO m\n", bom + "k=v\n", "<ENV_INFO " + bom + "K=\"v\">"},
      {"typed tag", "MO m\n", bom + "t:n=v\n", "<" + bom + "T NAME=\"n\" VALUE=\"v\" >"},
      {"typed attribute name", "MO m\n", "T:n=" + bom + "a:v\n",
       "<T NAME=\"n\" " + bom + "A=\"v\" >"},
  };
  for (const char* lang : {"C.UTF-8", "fr_FR.ISO-8859-1"}) {
    for (const Case& c : cases) {
      // The header file is rewritten for every case and emptied when the case has none; -h is
      // passed only when it has content.
      write_file(dir / "header.txt", c.header);
      std::vector<std::string> options;
      if (!c.header.empty()) options.push_back("-hheader.txt");
      const std::string report =
          convert(c.records, options, {{"LANG", lang}, {"TREPGEN_T_BOM", bom + "w"}});
      EXPECT_NE(report.find(c.expected), std::string::npos)
          << c.what << " under " << lang << "\n" << report;
    }
  }
}

TEST_F(ReportTest, ReportInfoAttributesInTheirOrder) {
  // The records come in a different order from the attributes, and TG and CP add none. REPORT_INFO
  // keeps its own fixed order, with VERSION taken from VM and TARGET from CI.
  EXPECT_NE(convert("DE run\nMO m\nDP pre\nSO s.c\nVS 2\nPT p.ptu\nVP 3\nCI tgt\nVO tool\nVM 1\n"
                    "TG tg\nCP cp\n")
                .find("\t<REPORT_INFO REPORT_NAME=\"m\" VERSION=\"1\" TOOL_VERSION=\"tool\" "
                      "TARGET=\"tgt\" PTU_FILE_NAME=\"p.ptu\" PTU_VERSION=\"3\" SRC_FILE_NAME=\"s.c\" "
                      "SRC_VERSION=\"2\" PREPRO_DATE=\"pre\" RUN_DATE=\"run\">\n\t</REPORT_INFO>\n"),
            std::string::npos);
}

// Element comments and requirements with and without element mode.
TEST_F(ReportTest, ElementModes) {
  // Without -e, element comments and requirements join the test's and take its KO status. With -e,
  // each NB opens an ELEMENT with its own status, so only e2, whose result is INCORRECT, is KO.
  const std::string records =
      "NS s\nNT t\nRT CORRECT\nCO test comment\nRQ T_REQ\nNB e1\nCO e1 comment\nRQ E1_REQ\n"
      "NB e2\nNV x\nRV INCORRECT\nNB e3\nRQ E3_REQ\nKL m\nKL a\t(1/2)\n";
  const std::string service =
      "\t<SERVICE NAME=\"s\" TYPE=\"\" STATUS=\"KO\" NB_VALID=\"0\" NB_INVALID=\"1\" NB_TEST=\"1\" >\n";
  // The KL lines become one coverage block after the requirements or elements; "(1/2)" gives one
  // covered branch out of two.
  const std::string coverage =
      "\t\t\t<COVERAGE_RESULT MODULE=\"m\">\n"
      "\t\t\t\t<COVERAGE_DETAILS BRANCH_NUMBER=\"2\" COVERED_BRANCH=\"1\" CODE=\"a\">\n"
      "\t\t\t\t</COVERAGE_DETAILS>\n\t\t\t</COVERAGE_RESULT>\n";
  // Requirements sit at three tabs inside a TEST and at four inside an ELEMENT.
  auto requirements = [](const std::string& tabs, const std::string& name, const char* status) {
    return tabs + "<REQUIREMENTS>\n" + tabs + "\t<REQUIREMENT NAME=\"" + name + "\" STATUS=\"" +
           status + "\" VALUE=\"\">\n" + tabs + "\t</REQUIREMENT>\n" + tabs + "</REQUIREMENTS>\n";
  };
  EXPECT_EQ(convert(records),
            kHead + "<RUN TESTSUITE_PATH=\"\" AUTHOR=\"Unknown\" STATUS=\"KO\">\n" + kEmptyInfo +
                service + "\t\t<TEST NAME=\"t\" STATUS=\"KO\" >\n" +
                "\t\t\t<COMMENT>test comment</COMMENT>\n\t\t\t<COMMENT>e1 comment</COMMENT>\n" +
                requirements("\t\t\t", "T_REQ", "KO") + requirements("\t\t\t", "E1_REQ", "KO") +
                requirements("\t\t\t", "E3_REQ", "KO") + coverage + "\t\t</TEST>\n\t</SERVICE>\n</RUN>");
  EXPECT_EQ(convert(records, {"-e"}),
            kHead + "<RUN TESTSUITE_PATH=\"\" AUTHOR=\"Unknown\" STATUS=\"KO\">\n" + kEmptyInfo +
                service + "\t\t<TEST NAME=\"t\" STATUS=\"KO\" >\n" +
                "\t\t\t<COMMENT>test comment</COMMENT>\n" + requirements("\t\t\t", "T_REQ", "KO") +
                "\t\t\t<ELEMENT NAME=\"e1\" STATUS=\"OK\" >\n\t\t\t\t<COMMENT>e1 comment</COMMENT>\n" +
                requirements("\t\t\t\t", "E1_REQ", "OK") + "\t\t\t</ELEMENT>\n" +
                "\t\t\t<ELEMENT NAME=\"e2\" STATUS=\"KO\" >\n\t\t\t</ELEMENT>\n" +
                "\t\t\t<ELEMENT NAME=\"e3\" STATUS=\"OK\" >\n" + requirements("\t\t\t\t", "E3_REQ", "OK") +
                "\t\t\t</ELEMENT>\n" + coverage + "\t\t</TEST>\n\t</SERVICE>\n</RUN>");
}

TEST_F(ReportTest, ServiceCountsAndSpecialVerdict) {
  std::string report = convert(
      "NS s\nCO sc\nRQ S_REQ\nNT a\nRT *CORRECT\nNT b\nRT CORRECT\nNT c\nRT INCORRECT\nNS empty\nRS INCORRECT\n");
  // *CORRECT counts as a valid, OK test. Service s therefore has two valid tests, one invalid, and
  // KO from test c, and its requirement carries the service's KO.
  EXPECT_NE(report.find("\t<SERVICE NAME=\"s\" TYPE=\"\" STATUS=\"KO\" NB_VALID=\"2\" NB_INVALID=\"1\" "
                        "NB_TEST=\"3\" >\n\t\t<COMMENT>sc</COMMENT>\n\t\t<REQUIREMENTS>\n"
                        "\t\t\t<REQUIREMENT NAME=\"S_REQ\" STATUS=\"KO\" VALUE=\"\">\n"),
            std::string::npos);
  EXPECT_NE(report.find("\t\t<TEST NAME=\"a\" STATUS=\"OK\" >\n\t\t</TEST>\n"), std::string::npos);
  // A failed status without failed tests still counts as OK here, but fails the run.
  EXPECT_NE(report.find("\t<SERVICE NAME=\"empty\" TYPE=\"\" STATUS=\"OK\" NB_VALID=\"0\" "
                        "NB_INVALID=\"0\" NB_TEST=\"0\" >\n\t</SERVICE>\n</RUN>"),
            std::string::npos);
}

TEST_F(ReportTest, VerboseEchoGoesToStandardOutput) {
  convert("RQ REQ_2, level: high, note\nNS s\nNT t\nRQ R; a=$TREPGEN_E2E_X\n", {"-v"},
          {{"TREPGEN_E2E_X", "x&y"}});
  // The echo shows both the ", key: value" and "; key=value" forms, with the variable expanded and
  // the ampersand unescaped. It writes one line per requirement, and REQ_2 is read before any
  // service.
  EXPECT_EQ(last.out, "REQ_2, status:OK, level:high, note\nR, status:OK, a:x&y\n");
  EXPECT_EQ(last.err, "");
}

TEST_F(ReportTest, HostileTextsStayWellFormed) {
  // Keys name attributes and elements and are written as they are; values
  // and entry names are escaped.
  write_file(dir / "h.txt", "K=v<&\">\nT:n<&\"=a:<&\">\nB=1\n");
  std::string report = convert(
      "MO m<&\">\nFX  0 p<&\"\nNS s<&\">\nTS t<&\"\nCO c<&\">\nRQ r<&\", k<&\": v<&\"\nNT t<&\">\n"
      "NB e<&\">\nKL File  f<&\"\nKL c<&\"\t(1/2)\n",
      {"-hh.txt", "-e"});
  // Each of <, &, " and > in a record's text comes out as its entity.
  EXPECT_NE(report.find("REPORT_NAME=\"m&lt;&amp;&quot;&gt;\""), std::string::npos);
  EXPECT_NE(report.find("<COMMENT>c&lt;&amp;&quot;&gt;</COMMENT>"), std::string::npos);
  EXPECT_NE(report.find("<T NAME=\"n&lt;&amp;&quot;\" A=\"&lt;&amp;&quot;&gt;\" ></T>"), std::string::npos);
}

TEST_F(ReportTest, OneOutputNameForTwoFilesAndTheRunLog) {
  write_file(dir / "a.rod", "XANTO ProvKit ROD: 1.1.0\nMO first\n");
  write_file(dir / "b.rod", "XANTO ProvKit ROD: 1.1.0\nMO second\n");
  write_file(dir / "run.log", "earlier\n");
  // -o comes after both inputs yet names both reports, and -l names a log that the tool appends
  // to.
  ToolResult r = run_tool({.args = {"a.rod", "-lrun.log", "b.rod", "-oout/both.xml"}, .cwd = dir.path()});
  // The directory does not exist: each report fails on its temporary file.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "xntxrd: Unable to open file \"out/both.xml.tmp\".\n"
                   "xntxrd: Unable to open file \"out/both.xml.tmp\".\n");
  // Failed reports add nothing to the log.
  EXPECT_EQ(read_file(dir / "run.log"), "earlier\n");

  fs::create_directory(dir / "out");
  r = run_tool({.args = {"a.rod", "-lrun.log", "b.rod", "-oout/both.xml"}, .cwd = dir.path()});
  EXPECT_EQ(r.err, "");
  // One line per report is appended after the existing content. Both reports went to one name, so
  // the second is what remains.
  EXPECT_EQ(read_file(dir / "run.log"), "earlier\nREQ out/both.xml\nREQ out/both.xml\n");
  EXPECT_NE(read_file(dir / "out" / "both.xml").find("REPORT_NAME=\"second\""), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "out" / "both.xml.tmp"));
}

TEST_F(ReportTest, FailedWriteKeepsTheOlderReport) {
  std::string records = "NS s\n";
  for (int i = 0; i < 2000; ++i) records += "NT test_" + std::to_string(i) + "\nCO some comment text\n";
  write_file(dir / "in.rod", "XANTO ProvKit ROD: 1.1.0\n" + records);
  write_file(dir / "in.req.xml", "older report");
  // 2000 tests with comments make a report well over the 20000-byte limit, so the write fails on
  // the temporary.
  ToolResult r = run_tool({.args = {"in.rod", "-lrun.log"}, .cwd = dir.path(), .file_size_limit = 20000});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "xntxrd: Unable to open file \"in.req.xml.tmp\".\n");
  // The older report stays because the cut-short temporary is never renamed over it.
  EXPECT_EQ(read_file(dir / "in.req.xml"), "older report");
  EXPECT_FALSE(fs::exists(dir / "in.req.xml.tmp"));
  // No log line is written for the failed report.
  EXPECT_EQ(read_file(dir / "run.log"), "");
}

TEST_F(ReportTest, OutputNameThatIsADirectory) {
  fs::create_directory(dir / "in.req.xml");
  write_file(dir / "in.rod", "XANTO ProvKit ROD: 1.1.0\n");
  ToolResult r = run_tool({.args = {"in.rod"}, .cwd = dir.path()});
  EXPECT_EQ(r.status, 1);
  // A directory is not a device, so the report goes to a temporary and fails only at the rename,
  // whose message names the output itself.
  EXPECT_EQ(r.err, "xntxrd: Unable to open file \"in.req.xml\".\n");
  // The failed rename leaves the directory as it was.
  EXPECT_TRUE(fs::is_directory(dir / "in.req.xml"));
  // The report that could not be put in place leaves nothing behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

}  // namespace
