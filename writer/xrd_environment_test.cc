/*
 * Tests that the run information turns header-file lines into environment entries. Each case goes
 * through run_info, which splits the header text into RunSettings::header_lines, writes the run
 * information of an empty report and compares the whole stream with the expected XML, which
 * follows the fixed REPORT_INFO block. Plain KEY=value lines gather into one ENV_INFO element. A
 * typed "Tag:name=value" line becomes an element of its own and closes the plain run before it.
 * The cases cover key mangling, repeats, escaping, encodings and long lines.
 */
#include <gtest/gtest.h>

#include "model/rod_release.h"
#include "testsupport/tool_run.h"
#include "text/local_encoding.h"
#include "writer/run_settings.h"
#include "writer/xrd_pieces.h"

namespace {

// An empty report from rod_new_report has no report fields set, so every expected output starts
// with this empty block.
const std::string kReportInfo = "\t<REPORT_INFO>\n\t</REPORT_INFO>\n";

// The run information of an empty report with the given header file.
std::string run_info(const std::string& header) {
  RunSettings settings;
  settings.head_file_name = "header.txt";
  // find gives npos after the last newline, and min turns that into the text's end, so a last line
  // without a newline is still taken. A trailing newline moves start to size() and ends the loop
  // without adding an empty line. For example, "A=1\nB" gives "A=1" and "B", and "" gives no
  // lines. A carriage return stays in the line for the writer to cut.
  for (std::size_t start = 0; start < header.size();) {
    std::size_t feed = std::min(header.find('\n', start), header.size());
    settings.header_lines.push_back(header.substr(start, feed - start));
    start = feed + 1;
  }
  // RodTree holds the new empty report only for this call.
  RodTree report(rod_new_report());
  ReportStream out;
  xrd_write_run_info(out, report.get(), settings);
  return out.contents();
}

// Typed lines take the text before ':' as an upper-cased tag, then NAME and VALUE, or a named
// second attribute such as "version:". A blank in a key becomes '_'. "<br>" becomes four spaces. A
// trailing "\r" and everything from a tab on are cut. Lines without '=', such as "---", are
// skipped. A typed line between plain lines splits them into two ENV_INFO elements.
TEST(EnvironmentTest, HeaderLines) {
  struct Case {
    const char* header;
    const char* expected;
  } cases[] = {
      {"Host:Machine=pc12\n", "<HOST NAME=\"Machine\" VALUE=\"pc12\" ></HOST>"},
      {"Compiler:gcc=version:4.4\n",
       "<COMPILER NAME=\"gcc\" VERSION=\"4.4\" ></COMPILER>"},
      {"target name=arm\n", "\t<ENV_INFO TARGET_NAME=\"arm\">\n\t</ENV_INFO>\n"},
      {"Notes=a<br>b\r\n", "\t<ENV_INFO NOTES=\"a    b\">\n\t</ENV_INFO>\n"},
      {"no equals sign\nA=1\n---\nB=2\n", "\t<ENV_INFO A=\"1\">\n\t</ENV_INFO>\n"},
      {"A=1\nT:x=y\nB=2\nC=3", "\t<ENV_INFO A=\"1\">\n\t</ENV_INFO>\n<T NAME=\"x\" VALUE=\"y\" ></T>"
                               "\t<ENV_INFO B=\"2\" C=\"3\">\n\t</ENV_INFO>\n"},
      {"T:a=1\nU:b=2\n", "<T NAME=\"a\" VALUE=\"1\" ></T><U NAME=\"b\" VALUE=\"2\" ></U>"},
      {"key=a\tb\n", "\t<ENV_INFO KEY=\"a\">\n\t</ENV_INFO>\n"},
      {"my tag:n m=a b:c d\n", "<MY_TAG NAME=\"n m\" A_B=\"c d\" ></MY_TAG>"},
      // The tag form makes "X[\]^_" of it, which is no XML name.
      {"x{|}~\x7f:n=v\n", "<X_____ NAME=\"n\" VALUE=\"v\" ></X_____>"},
      {"K=<a & \"b\">\nT:n<=v&\n",
       "\t<ENV_INFO K=\"&lt;a &amp; &quot;b&quot;&gt;\">\n\t</ENV_INFO>\n"
       "<T NAME=\"n&lt;\" VALUE=\"v&amp;\" ></T>"},
      {"", ""},
  };
  // Streaming the header into the failure message shows which case failed.
  for (const Case& c : cases)
    EXPECT_EQ(run_info(c.header), kReportInfo + std::string(c.expected)) << c.header;
  // A NUL byte ends the line's text.
  EXPECT_EQ(run_info(std::string("A=1\0tail\nB=2\n", 13)),
            kReportInfo + std::string("\t<ENV_INFO A=\"1\" B=\"2\">\n\t</ENV_INFO>\n"));
}

// A key is everything before the first '=', so markup in it is mangled into one name and the rest
// is escaped as the value. A repeated name gets the first free "_N" suffix. With "HOST=a, HOST=b,
// HOST_2=c, host=d", the third becomes HOST_2_2 because HOST_2 is taken, and the upper-cased
// "host" becomes HOST_3. A leading digit gets a '_' in front, and an empty key becomes "_".
TEST(EnvironmentTest, KeysBecomeUniqueXmlNames) {
  struct Case {
    const char* header;
    const char* expected;
  } cases[] = {
      {"OS/arch=x86\nJenkins build #=42\nbad key\"=v\n",
       "\t<ENV_INFO OS_ARCH=\"x86\" JENKINS_BUILD__=\"42\" BAD_KEY_=\"v\">\n\t</ENV_INFO>\n"},
      {"HOST=a\nHOST=b\nHOST_2=c\nhost=d\n",
       "\t<ENV_INFO HOST=\"a\" HOST_2=\"b\" HOST_2_2=\"c\" HOST_3=\"d\">\n\t</ENV_INFO>\n"},
      // A header line cannot forge an element.
      {"x\"><SERVICE NAME=\"forged\" STATUS=\"OK\"><x a=\"\n",
       "\t<ENV_INFO X___SERVICE_NAME=\"&quot;forged&quot; STATUS=&quot;OK&quot;&gt;&lt;x a=&quot;\">\n"
       "\t</ENV_INFO>\n"},
      {"9lives=1\n#x=2\n=3\n\x01\x1F=4\n",
       "\t<ENV_INFO _9LIVES=\"1\" _X=\"2\" _=\"3\" __=\"4\">\n\t</ENV_INFO>\n"},
      // Repeats count within one element: a typed entry starts a new one.
      {"A=1\nT:x=y\nA=2\n",
       "\t<ENV_INFO A=\"1\">\n\t</ENV_INFO>\n<T NAME=\"x\" VALUE=\"y\" ></T>"
       "\t<ENV_INFO A=\"2\">\n\t</ENV_INFO>\n"},
      // Typed entries: tag and attribute name; NAME is taken first.
      {"9 tag:n=name:v\n", "<_9_TAG NAME=\"n\" NAME_2=\"v\" ></_9_TAG>"},
      {"os/arch:n=value:v\n", "<OS_ARCH NAME=\"n\" VALUE=\"v\" ></OS_ARCH>"},
      {":n=v\n", "<_ NAME=\"n\" VALUE=\"v\" ></_>"},
      // Values are texts: escaped, controls replaced, Latin-1 decoded.
      {"K=a\x01\xE9\nT:n\x1C=v\xE9\n",
       "\t<ENV_INFO K=\"a\xEF\xBF\xBD\xC3\xA9\">\n\t</ENV_INFO>\n"
       "<T NAME=\"n\xEF\xBF\xBD\" VALUE=\"v\xC3\xA9\" ></T>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run_info(c.header), kReportInfo + std::string(c.expected)) << c.header;
}

// Keys are upper-cased after being decoded as text, not byte by byte, so the result can grow, as
// "STRASSE" shows. The local encoding is process-wide. The first two checks rely on the Latin-1
// setting, and the test ends by setting UTF-8 again.
TEST(EnvironmentTest, PlainKeysAreUpperCasedAsText) {
  local_encoding_set("ISO-8859-1");
  EXPECT_EQ(run_info("\xE9t\xE9=caf\xE9\n"),
            kReportInfo + std::string("\t<ENV_INFO \xC3\x89T\xC3\x89=\"caf\xC3\xA9\">\n\t</ENV_INFO>\n"));
  // Valid UTF-8 stays UTF-8 under a Latin-1 locale.
  EXPECT_EQ(run_info("stra\xC3\x9F" "e=1\n"),
            kReportInfo + std::string("\t<ENV_INFO STRASSE=\"1\">\n\t</ENV_INFO>\n"));
  local_encoding_set("UTF-8");
  EXPECT_EQ(run_info("\xC3\xA9t\xC3\xA9=caf\xC3\xA9\n"),
            kReportInfo + std::string("\t<ENV_INFO \xC3\x89T\xC3\x89=\"caf\xC3\xA9\">\n\t</ENV_INFO>\n"));
  // Not UTF-8 under a UTF-8 locale: read as Latin-1, nothing lost.
  EXPECT_EQ(run_info("\xE9t\xE9=caf\xE9\n"),
            kReportInfo + std::string("\t<ENV_INFO \xC3\x89T\xC3\x89=\"caf\xC3\xA9\">\n\t</ENV_INFO>\n"));
}

// A 5000-byte value shows that a long line is neither cut nor split.
TEST(EnvironmentTest, LongHeaderLinesStayWhole) {
  const std::string value(5000, 'v');
  EXPECT_EQ(run_info("K=" + value + "\n"),
            kReportInfo + "\t<ENV_INFO K=\"" + value + "\">\n\t</ENV_INFO>\n");
}

}  // namespace
