/*
 * Tests read_report and peek_report_name against report texts written into a temporary directory
 * unique to the process. EventLines records each event as one line, so a whole read can be
 * compared at once. The tests cover document order and holder attribution, ampersand decoding
 * across many attributes, refusals with their line and message prefix, and that only regular files
 * are opened, with no event given for the others.
 */
#include "pages/report_pass.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "web/attribute_guard.h"

namespace fs = std::filesystem;

namespace {

// Every event as a line, to compare with what the report says.
class EventLines : public html::ReportEvents {
 public:
  std::vector<std::string> lines;
  // Services and tests show their numbers and elements show only their path, so the expectations
  // also check the numbering.
  static std::string where(const html::Holder& h) {
    switch (h.level) {
      case html::Level::kRun: return "run";
      case html::Level::kService: return std::string(h.service) + "#" + std::to_string(h.service_number);
      case html::Level::kTest:
        return std::string(h.service) + "/" + std::string(h.test) + "#" + std::to_string(h.test_number);
      case html::Level::kElement: return std::string(h.service) + "/" + std::string(h.test) + "/" + std::string(h.element);
    }
    return {};
  }
  // Only the count of RUN's attributes is recorded: TESTSUITE_PATH, AUTHOR and STATUS give "run
  // 3".
  void run(const html::Attributes& a) override { lines.push_back("run " + std::to_string(a.size())); }
  void run_entry(std::string_view e, const html::Attributes& a) override {
    // Only the first attribute's value is shown, so HOST appears as "Machine" and its VALUE is not
    // checked.
    lines.push_back("entry " + std::string(e) + " " + (a.empty() ? "" : std::string(a[0].second)));
  }
  void comment(const html::Holder& h, std::string_view t) override { lines.push_back("comment " + where(h) + " " + std::string(t)); }
  void requirement(const html::Holder& h, const html::Requirement& r) override {
    std::string line = "requirement " + where(h) + " " + std::string(r.name) + " " + std::string(r.status);
    for (const auto& [n, v] : r.attributes) line += " " + std::string(n) + "=" + std::string(v);
    lines.push_back(line);
  }
  void listing(const html::Holder& h, const html::Listing& l) override {
    std::string line = "listing " + where(h) + " " + std::string(l.module);
    for (const auto& c : *l.lines) line += " " + std::string(c.code) + ":" + std::to_string(c.covered) + "/" + std::to_string(c.branches);
    lines.push_back(line);
  }
  void service_start(const html::Service& s) override {
    lines.push_back("service " + std::string(s.name) + " " + std::string(s.status) + " " + std::to_string(s.passed) + "/" +
                    std::to_string(s.failed) + "/" + std::to_string(s.tests));
  }
  void service_end(const html::Service& s) override { lines.push_back("end service " + std::string(s.name)); }
  void test_start(const html::Service&, const html::Test& t) override {
    lines.push_back("test " + std::string(t.name) + " " + std::string(t.status));
  }
  void test_end(const html::Service&, const html::Test& t) override { lines.push_back("end test " + std::string(t.name)); }
  void element(const html::Holder& h, std::string_view s) override { lines.push_back("element " + where(h) + " " + std::string(s)); }
  void element_end(const html::Holder&, std::string_view) override { lines.push_back("end element"); }
  void run_end() override { lines.push_back("end run"); }
};

class ReportPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test runs apart. TearDown removes the directory whatever the
    // test left in it.
    dir_ = fs::temp_directory_path() / ("report_pass_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& text) {
    // Binary mode writes bytes such as \x9a exactly as given.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

TEST_F(ReportPassTest, EveryPartOfAReportReachesTheEventsInDocumentOrder) {
  std::string file = write("one.req.xml", R"X(<?xml version="1.0" encoding="utf-8"?>
<RUN TESTSUITE_PATH="/s" AUTHOR="qa" STATUS="KO">
	<REPORT_INFO REPORT_NAME="one &amp; two">
	</REPORT_INFO>
<HOST NAME="Machine" VALUE="pc"></HOST>	<COMMENT>run note</COMMENT>
	<REQUIREMENTS>
		<REQUIREMENT NAME="R0" STATUS="OK" VALUE=""></REQUIREMENT>
	</REQUIREMENTS>
	<SERVICE NAME="svc" TYPE="unit" STATUS="KO" NB_VALID="1" NB_INVALID="1" NB_TEST="2" >
		<TEST NAME="t1" STATUS="OK" ></TEST>
		<TEST NAME="t2" STATUS="KO" >
			<COMMENT>why &lt;here&gt;</COMMENT>
			<ELEMENT NAME="e" STATUS="KO" >
				<REQUIREMENTS><REQUIREMENT NAME="R1" STATUS="KO" VALUE="a"><ATTRIBUTE NAME="k" VALUE="v"></ATTRIBUTE></REQUIREMENT></REQUIREMENTS>
			</ELEMENT>
			<COVERAGE_RESULT MODULE="m.c"><COVERAGE_DETAILS BRANCH_NUMBER="4" COVERED_BRANCH="3" CODE="if (a &amp;&amp; b)"></COVERAGE_DETAILS></COVERAGE_RESULT>
		</TEST>
	</SERVICE>
</RUN>)X");
  EventLines recorder;
  html::ReadError error;
  ASSERT_TRUE(html::read_report(file, recorder, error)) << error.message;
  // The "&amp;" in REPORT_NAME reaches the event as a plain '&'. The listing comes after "end
  // element" and is given to test t2, numbered 2, since COVERAGE_RESULT follows ELEMENT in the
  // test. R0's VALUE attribute is not part of the requirement event.
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{
                                "run 3", "entry REPORT_INFO one & two", "entry HOST Machine", "comment run run note",
                                "requirement run R0 OK", "service svc KO 1/1/2", "test t1 OK", "end test t1",
                                "test t2 KO", "comment svc/t2#2 why <here>", "element svc/t2/e KO",
                                "requirement svc/t2/e R1 KO k=v", "end element",
                                "listing svc/t2#2 m.c if (a && b):3/4", "end test t2", "end service svc", "end run"}));
  // The peek stops at REPORT_INFO yet reads the same decoded name.
  EXPECT_EQ(html::peek_report_name(file), "one & two");
}

// Many values that each needed decoding, on one element: each stays whole
// however many come after it.
TEST_F(ReportPassTest, EveryAmpersandOfManyAttributesReadsAsItself) {
  std::string text = "<RUN><REPORT_INFO";
  // Forty attributes each needing decoding on one element exercise the growth of decoded_ while
  // earlier values are still held.
  for (int at = 0; at < 40; ++at) text += " A" + std::to_string(at) + "=\"x&amp;" + std::to_string(at) + "\"";
  text += "></REPORT_INFO></RUN>";
  class Entries : public EventLines {
   public:
    std::vector<std::string> values;
    void run_entry(std::string_view, const html::Attributes& a) override {
      for (const auto& [name, value] : a) values.push_back(std::string(name) + "=" + std::string(value));
    }
  } entries;
  html::ReadError error;
  ASSERT_TRUE(html::read_report(write("many.req.xml", text), entries, error)) << error.message;
  ASSERT_EQ(entries.values.size(), 40u);
  for (int at = 0; at < 40; ++at) EXPECT_EQ(entries.values[at], "A" + std::to_string(at) + "=x&" + std::to_string(at));
}

TEST_F(ReportPassTest, HostileOrBrokenReportsAreRefusedWithTheirLine) {
  struct Case {
    const char* name;
    std::string text;
    int line;
    std::string message_start;
  } cases[] = {
      {"doctype.req.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE RUN SYSTEM \"http://127.0.0.1:9/x.dtd\">\n<RUN/>", 2,
       "DTD and entity declarations are not accepted"},
      {"entity.req.xml",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE RUN [\n<!ENTITY x SYSTEM \"file:///etc/passwd\">\n]>\n<RUN>&x;</RUN>", 2,
       "DTD and entity declarations are not accepted"},
      {"undeclared.req.xml", "<RUN>\n<COMMENT>&x;</COMMENT></RUN>", 2, "not well-formed: Entity 'x' not defined"},
      {"mismatch.req.xml", "<RUN>\n<SERVICE NAME=\"x\">\n</RUN>", 3, "not well-formed: Opening and ending tag mismatch"},
      {"cut.req.xml", "<RUN>\n<SERVICE NAME=\"x\">\n<TEST NA", 3, "not well-formed: "},
      {"empty.req.xml", "", 1, "not well-formed: "},
      {"other.req.xml", "<?xml version=\"1.0\"?>\n\n<html/>", 3, "not a requirement report"},
      // A byte the declared encoding cannot convert: the parser stops
      // without calling the error handler.
      {"encoding.req.xml",
       "<?xml version=\"1.0\" encoding=\"utf-7\"?>\n<RUN STATUS=\"OK\">\n<COMMENT>x\x9a" "ALU</COMMENT></RUN>\n", 3,
       "not well-formed: its text cannot be read in the encoding it declares"},
  };
  // Far into the report, past the chunks read ahead of the parser: an
  // element of too many attributes, refused on its own line.
  std::string far = "<RUN STATUS=\"OK\">\n";
  constexpr int kNoteLines = 200000;
  for (int at = 0; at < kNoteLines; ++at) far += "<COMMENT>note " + std::to_string(at) + "</COMMENT>\n";
  far += "<SERVICE";
  // The loop runs from 0 through kMostAttributes, giving one attribute more than the guard allows.
  for (std::size_t at = 0; at <= html::AttributeGuard::kMostAttributes; ++at) far += " a" + std::to_string(at) + "=\"\"";
  far += "/>\n</RUN>\n";
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back({"far.req.xml", far, kNoteLines + 2, html::too_many_attributes()});
  for (const Case& c : all) {
    EventLines recorder;
    html::ReadError error;
    EXPECT_FALSE(html::read_report(write(c.name, c.text), recorder, error)) << c.name;
    EXPECT_EQ(error.line, c.line) << c.name << ": " << error.message;
    // rfind with position 0 succeeds only at the start, so this checks a prefix of the message.
    EXPECT_EQ(error.message.rfind(c.message_start, 0), 0u) << c.name << ": " << error.message;
  }
}

TEST_F(ReportPassTest, OnlyRegularFilesAreRead) {
  fs::create_directories(dir_ / "folder.req.xml");
  // A FIFO would block an ordinary open. The non-blocking open lets the check refuse it without
  // waiting.
  ASSERT_EQ(::mkfifo((dir_ / "pipe.req.xml").c_str(), 0600), 0);
  struct Case {
    std::string file;
    std::string message;
  } cases[] = {
      {(dir_ / "folder.req.xml").string(), "cannot be read: Is a directory"},
      {(dir_ / "pipe.req.xml").string(), "cannot be read: not a regular file"},
      {(dir_ / "missing.req.xml").string(), "cannot be read: No such file or directory"},
  };
  for (const Case& c : cases) {
    EventLines recorder;
    html::ReadError error;
    EXPECT_FALSE(html::read_report(c.file, recorder, error));
    EXPECT_EQ(error.message, c.message);
    // Failures before parsing carry no line, so it stays 0.
    EXPECT_EQ(error.line, 0);
    // Nothing is parsed, so the recorder must see no event at all.
    EXPECT_TRUE(recorder.lines.empty());
  }
}

}  // namespace
