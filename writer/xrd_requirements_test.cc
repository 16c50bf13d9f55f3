/*
 * Tests the REQUIREMENTS and COMMENT writers on note lists built with NoteList. The helpers build
 * the expected XML at the indents that a "\t" prefix gives: REQUIREMENTS at one tab, REQUIREMENT
 * at two, ATTRIBUTE at three. The cases cover how a requirement line splits into a name, a value
 * and attributes, how the separator carries over between lines, how $NAME references expand, and
 * what the verbose echo prints.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "writer/writer_test_support.h"
#include "writer/xrd_pieces.h"

namespace {

std::string requirements(const NoteList& notes, bool passed = true, bool verbose = false) {
  ReportStream out;
  xrd_flush_comment(out, notes.head(), passed, "\t", verbose);
  return out.contents();
}

// One 'R' note, written with status OK and no echo.
std::string one(const char* text) { return requirements(NoteList{{'R', text}}); }

std::string block(const std::string& inner) {
  return "\t<REQUIREMENTS>\n" + inner + "\t</REQUIREMENTS>\n";
}
std::string requirement(const std::string& name, const std::string& value,
                        const std::string& attributes, const std::string& status = "OK") {
  return "\t\t<REQUIREMENT NAME=\"" + name + "\" STATUS=\"" + status + "\" VALUE=\"" + value +
         "\">\n" + attributes + "\t\t</REQUIREMENT>\n";
}
std::string attribute(const std::string& name, const std::string& value) {
  return "\t\t\t<ATTRIBUTE NAME=\"" + name + "\" VALUE=\"" + value + "\">\n\t\t\t</ATTRIBUTE>\n";
}

// The separator starts as a blank; any ';' in a line makes it ';', otherwise any ',' makes it ','.
// An attribute key runs up to the first ':' or '=' and is not trimmed, so "k " keeps its blank. In
// "REQ_4, x, y: z" the ':' comes first, so the key is "x, y". A piece without a delimiter is named
// att_N after its position. A trailing separator leaves nothing more.
TEST(RequirementsTest, Parsing) {
  struct Case {
    const char* text;
    std::string expected;
  } cases[] = {
      {"REQ_1", requirement("REQ_1", "", "")},
      {"  REQ_1 first part",
       requirement("REQ_1", "first part", attribute("att_1", "first") + attribute("att_2", "part"))},
      {"REQ_2, level: high, note",
       requirement("REQ_2", "level: high, note",
                   attribute("level", "high") + attribute("att_2", "note"))},
      {"REQ_3; a=1; b:2", requirement("REQ_3", "a=1; b:2", attribute("a", "1") + attribute("b", "2"))},
      {"REQ_4, x, y: z", requirement("REQ_4", "x, y: z", attribute("x, y", "z"))},
      {"R, k =  v,", requirement("R", "k =  v,", attribute("k ", "v"))},
      {"R,,x", requirement("R", ",x", attribute("att_1", "") + attribute("att_2", "x"))},
      {"R & <S>, k\"=a&b", requirement("R &amp; &lt;S&gt;", "k&quot;=a&amp;b",
                                       attribute("k&quot;", "a&amp;b"))},
  };
  for (const Case& c : cases) EXPECT_EQ(one(c.text), block(c.expected)) << c.text;
}

// "B y z" has no ';' or ',', so the ',' from "A, x" stays and the whole line becomes the name.
// Notes that are not 'R', and 'R' notes with empty or null text, are skipped without resetting the
// separator. Every status is KO because passed is false.
TEST(RequirementsTest, SeparatorCarriesOverBetweenLines) {
  NoteList notes{{'R', "A, x"}, {'C', "not a requirement"}, {'R', "B y z"}, {'R', ""},
                 {'R', nullptr}, {'S', "abort"}, {'R', "C; u v"}};
  EXPECT_EQ(requirements(notes, false),
            block(requirement("A", "x", attribute("att_1", "x"), "KO") +
                  requirement("B y z", "", "", "KO") +
                  requirement("C", "u v", attribute("att_1", "u v"), "KO")));
}

// The REQUIREMENTS element is opened only when the first usable 'R' note is found, so nothing is
// written here.
TEST(RequirementsTest, NothingWithoutRequirementLines) {
  EXPECT_EQ(requirements(NoteList{{'C', "c"}, {'A', "a"}, {'K', "k"}}), "");
  EXPECT_EQ(requirements(NoteList{}), "");
}

// An unset variable, or a '$' followed by no name, stays as written. An empty variable inserts
// nothing. Each inserted value is decoded on its own and then escaped, and a control byte is
// replaced. A name is the longest run of name characters, so the trailing "_" makes
// TREPGEN_T_LATIN_, which is unset.
TEST(RequirementsTest, EnvironmentReferencesInValues) {
  setenv("TREPGEN_T_HOME", "/home/u", 1);
  setenv("TREPGEN_T_EMPTY", "", 1);
  setenv("TREPGEN_T_LATIN", "\xE9&", 1);
  setenv("TREPGEN_T_UTF8", "caf\xC3\xA9\x01", 1);
  unsetenv("TREPGEN_T_UNSET");
  struct Case {
    const char* value;
    const char* expanded;
  } cases[] = {{"$TREPGEN_T_HOME/req", "/home/u/req"},
               {"$TREPGEN_T_UNSET", "$TREPGEN_T_UNSET"},
               {"$$TREPGEN_T_HOME", "$/home/u"},
               {"a$TREPGEN_T_EMPTY.b", "a.b"},
               {"$TREPGEN_T_LATIN", "\xC3\xA9&amp;"},
               // The value and each inserted variable are decoded on their own.
               {"$TREPGEN_T_UTF8", "caf\xC3\xA9\xEF\xBF\xBD"},
               {"\xC3\xA9$TREPGEN_T_LATIN", "\xC3\xA9\xC3\xA9&amp;"},
               {"$", "$"},
               {"$$$", "$$$"},
               {"x$-$TREPGEN_T_HOME$", "x$-/home/u$"},
               {"$TREPGEN_T_HOME$TREPGEN_T_HOME", "/home/u/home/u"},
               {"$TREPGEN_T_UNSET$TREPGEN_T_HOME", "$TREPGEN_T_UNSET/home/u"},
               {"($TREPGEN_T_UNSET)", "($TREPGEN_T_UNSET)"},
               {"$TREPGEN_T_LATIN!", "\xC3\xA9&amp;!"},
               // The name is the longest run of letters, digits and _.
               {"a$TREPGEN_T_HOME.$TREPGEN_T_LATIN_", "a/home/u.$TREPGEN_T_LATIN_"}};
  for (const Case& c : cases)
    EXPECT_EQ(one((std::string("R, k: ") + c.value).c_str()),
              block(requirement("R", std::string("k: ") + c.value, attribute("k", c.expanded))))
        << c.value;
  // A value in Latin-1 and an inserted variable in UTF-8 both come out right.
  EXPECT_NE(one("R, k:\xE9$TREPGEN_T_UTF8").find(attribute("k", "\xC3\xA9" "caf\xC3\xA9\xEF\xBF\xBD")),
            std::string::npos);
  // An inserted value is not searched again.
  setenv("TREPGEN_T_LOOP", "$TREPGEN_T_HOME", 1);
  // By default the inserted bytes are read as Latin-1. The inserted "$TREPGEN_T_HOME" is not
  // expanded again.
  EXPECT_EQ(env_variables_expand(QStringLiteral("x$TREPGEN_T_LOOP")),
            QStringLiteral("x$TREPGEN_T_HOME"));
  EXPECT_EQ(one("R, k: $TREPGEN_T_LOOP/x"),
            block(requirement("R", "k: $TREPGEN_T_LOOP/x",
                              attribute("k", "$TREPGEN_T_HOME/x"))));
}

// The echo prints one line per requirement: the name, ", status:", then ", key:value" for each
// attribute, or just ", value" when there is no key. The echo reads the variable's bytes as
// Latin-1, so its UTF-8 comes out converted byte by byte, while the report keeps it as it is.
TEST(RequirementsTest, VerboseEcho) {
  testing::internal::CaptureStdout();
  setenv("TREPGEN_T_UTF8", "\xC3\xA9", 1);
  const std::string report = requirements(
      NoteList{{'R', "REQ_2, level: high, note"}, {'R', "REQ_3 & x"}, {'R', "R4, k:$TREPGEN_T_UTF8"}},
      true, true);
  std::string echoed = testing::internal::GetCapturedStdout();
  // The echo keeps the plain conversion (the variable's bytes as Latin-1);
  // only the report reads them as the UTF-8 they are.
  EXPECT_EQ(echoed, "REQ_2, status:OK, level:high, note\nREQ_3 & x, status:OK\n"
                    "R4, status:OK, k:\xC3\x83\xC2\xA9\n");
  EXPECT_NE(report.find(attribute("k", "\xC3\xA9")), std::string::npos);
}

// Only 'C' notes with non-empty text are written. Leading blanks are kept, and markup characters
// are escaped.
TEST(CommentsTest, OnlyCommentLinesWithText) {
  NoteList notes{{'C', "first & <b>"}, {'R', "req"}, {'C', ""}, {'C', nullptr}, {'C', "  second"}};
  ReportStream out;
  xrd_write_comments(out, notes.head(), "\t\t\t");
  EXPECT_EQ(out.contents(),
            "\t\t\t<COMMENT>first &amp; &lt;b&gt;</COMMENT>\n\t\t\t<COMMENT>  second</COMMENT>\n");
}

}  // namespace
