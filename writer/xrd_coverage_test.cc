#include <gtest/gtest.h>

#include <QRegularExpression>
#include <random>

#include "writer/coverage_line.h"
#include "writer/writer_test_support.h"
#include "writer/xrd_pieces.h"

namespace {

std::string coverage(std::initializer_list<const char*> lines) {
  NoteList notes;
  for (const char* line : lines) notes.add('K', line);
  ReportStream out;
  xrd_write_coverage(out, notes.head(), "\t\t");
  return out.contents();
}

std::string result(const std::string& module, const std::string& details) {
  return "\t\t<COVERAGE_RESULT MODULE=\"" + module + "\">\n" + details +
         "\t\t</COVERAGE_RESULT>\n";
}
std::string detail(const char* total, const char* covered, const std::string& code) {
  return std::string("\t\t\t<COVERAGE_DETAILS BRANCH_NUMBER=\"") + total +
         "\" COVERED_BRANCH=\"" + covered + "\" CODE=\"" + code +
         "\">\n\t\t\t</COVERAGE_DETAILS>\n";
}

TEST(CoverageTest, Blocks) {
  EXPECT_EQ(coverage({"File  foo.c", "if (a)\t\t(1/2)"}),
            result("foo.c", detail("2", "1", "if (a)")));
  EXPECT_EQ(coverage({"m", "x\t(12/15) extra"}), result("m", detail("15", "12", "x")));
  EXPECT_EQ(coverage({"x\t(1/2)", "m.c", "  ", "y\t(1/2)"}), "");
  EXPECT_EQ(coverage({"A", "a\t(1/1)", "B", "b\t(1/1)", "A", "c\t(0/1)"}),
            result("A", detail("1", "1", "a")) + result("B", detail("1", "1", "b")) +
                result("A", detail("1", "0", "c")));
  EXPECT_EQ(coverage({"A", "a\t(1/1)", "A", "b\t(2/2)", "lonely"}),
            result("A", detail("1", "1", "a") + detail("2", "2", "b")));
  // Skipped lines leave the module as it was; matching lines are details
  // even when they hold the skip marks.
  EXPECT_EQ(coverage({"M", "Branch Hit\tTotal", "x\tnone", "y\tnone\t(3/4)", "z Hit\t(0/9)"}),
            result("M", detail("4", "3", "y\tnone") + detail("9", "0", "z Hit")));
  EXPECT_EQ(coverage({"\tnone here", "k\t(1/2)"}),
            result("none here", detail("2", "1", "k")));
  EXPECT_EQ(coverage({"File \xE9t\xE9.c ", "\xE0 < b & \"c\"\t(1/2)"}),
            result("\xC3\xA9t\xC3\xA9.c", detail("2", "1", "\xC3\xA0 &lt; b &amp; &quot;c&quot;")));
  EXPECT_EQ(coverage({"m", "", "\t(1/2)", "a(1/2)\tb"}), "");
}

TEST(CoverageTest, PiecesAreDecodedOneByOne) {
  // The pattern is matched on bytes; the module and the code are each a
  // text of their own, UTF-8 when they are, Latin-1 when not.
  EXPECT_EQ(coverage({"File m\xC3\xA9tier.c", "\xC3\xA9\t(1/1)"}),
            result("m\xC3\xA9tier.c", detail("1", "1", "\xC3\xA9")));
  // One module, whichever encoding names it.
  EXPECT_EQ(coverage({"File m\xE9.c", "a\t(1/1)", "File m\xC3\xA9.c", "b\t(1/1)"}),
            result("m\xC3\xA9.c", detail("1", "1", "a") + detail("1", "1", "b")));
  // Stripped after decoding: a no-break space goes, in either encoding; a
  // module of white space only is empty, so its details are dropped.
  EXPECT_EQ(coverage({"File \xA0m.c\xA0", "\xC2\xA0x\t(1/2)"}),
            result("m.c", detail("2", "1", "x")));
  EXPECT_EQ(coverage({"\xC2\xA0\xE3\x80\x80", "x\t(1/2)"}), "");
  // Vertical tab and form feed at an edge are stripped; inside, replaced.
  EXPECT_EQ(coverage({"File \vm\x01.c\f", "\x1Cx\t(1/2)"}),
            result("m\xEF\xBF\xBD.c", detail("2", "1", "\xEF\xBF\xBDx")));
  // "File " inside a line: the name starts at the line's sixth character.
  EXPECT_EQ(coverage({"xxFile m.c", "y\t(1/2)"}), result("e m.c", detail("2", "1", "y")));
}

// The hand-written matcher must agree with the pattern it stands for.
TEST(CoverageTest, MatcherAgreesWithThePattern) {
  const QRegularExpression pattern(QStringLiteral("(.+)\\t.*\\((\\d+)/(\\d+)\\)"));
  const char alphabet[] = {'\t', '(', ')', '/', '1', '2', 'a', ' ', '\r', '\x85', '\xA0', '\xE9'};
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::string line;
    const int length = 1 + static_cast<int>(random() % 14);
    for (int i = 0; i < length; ++i) line += alphabet[random() % sizeof alphabet];
    QString text = QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    QRegularExpressionMatch expected = pattern.match(text);
    std::optional<BranchLine> got = match_branch_line(line);
    ASSERT_EQ(got.has_value(), expected.hasMatch()) << line;
    if (!got) continue;
    EXPECT_EQ(QString::fromLatin1(got->code.data(), static_cast<qsizetype>(got->code.size())),
              expected.captured(1))
        << line;
    EXPECT_EQ(QString::fromLatin1(got->covered.data(), static_cast<qsizetype>(got->covered.size())),
              expected.captured(2));
    EXPECT_EQ(QString::fromLatin1(got->total.data(), static_cast<qsizetype>(got->total.size())),
              expected.captured(3));
  }
}

}  // namespace
