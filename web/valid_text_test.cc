/*
 * Tests the text helpers on fixed byte strings: valid_text and is_valid_text over one table of
 * good and bad inputs, cut_text with limits that fall between and inside multi-byte characters,
 * and fingerprint for a pinned value, stability and length.
 */
#include "web/valid_text.h"

#include <gtest/gtest.h>

#include <string>

namespace html {
namespace {

// These are the three bytes that each refused text becomes. The table holds one copy for a whole
// character that is refused, and one per byte for a malformed sequence, as in the cut, overlong
// and surrogate rows.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(ValidTextTest, WhatNoOutputTakesBecomesTheReplacementCharacter) {
  struct Case {
    std::string text, valid;
  } cases[] = {
      {"plain, with tab\tand\nlines\r", "plain, with tab\tand\nlines\r"},
      {"caf\xC3\xA9 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80"},
      {"a\x01" "b\x1B" "c\x0C" "d\x7F", "a" + kFffd + "b" + kFffd + "c" + kFffd + "d" + kFffd},
      {std::string("nul\0x", 5), "nul" + kFffd + "x"},
      {"latin-1 \xE9t\xE9", "latin-1 " + kFffd + "t" + kFffd},
      {"\xFF", kFffd},
      // A multi-byte character cut short, an overlong form, a surrogate.
      {"cut \xE6\xBC", "cut " + kFffd + kFffd},
      {"\xC0\xAF", kFffd + kFffd},
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},
      // C1 controls and noncharacters.
      {"c1 \xC2\x85", "c1 " + kFffd},
      {"\xEF\xBF\xBE \xEF\xBF\xBF \xEF\xB7\x90", kFffd + " " + kFffd + " " + kFffd},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(valid_text(c.text), c.valid) << c.text;
    // is_valid_text must be true exactly for the rows that valid_text leaves unchanged.
    EXPECT_EQ(is_valid_text(c.text), c.text == c.valid) << c.text;
    EXPECT_TRUE(is_valid_text(valid_text(c.text))) << c.text;
  }
}

TEST(ValidTextTest, LongTextsAreCutAtACharacter) {
  EXPECT_EQ(cut_text("short", 10), "short");
  // Twelve bytes are cut to ten and then the three-byte mark is added, giving thirteen bytes,
  // which is over the limit as the header allows.
  EXPECT_EQ(cut_text("abcdefghijkl", 10), "abcdefghij\xE2\x80\xA6");
  // Ten bytes fall inside the fourth "é": the cut comes before it.
  EXPECT_EQ(cut_text("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 7), "\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x80\xA6");
  // A megabyte under the default limit gives 256 bytes plus the mark's three.
  EXPECT_EQ(cut_text(std::string(1 << 20, 'x')).size(), kShownNameBytes + 3);
}

TEST(ValidTextTest, FingerprintsAreStableAndTellTextsApart) {
  // The value for the empty text is pinned, so any change of the hash shows here.
  EXPECT_EQ(fingerprint(""), "cbf29ce484222325");
  EXPECT_EQ(fingerprint("a"), fingerprint("a"));
  EXPECT_NE(fingerprint(std::string(300, 'x') + "1"), fingerprint(std::string(300, 'x') + "2"));
  EXPECT_EQ(fingerprint("anything").size(), 16u);
}

}  // namespace
}  // namespace html
