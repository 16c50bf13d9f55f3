/*
 * Checks the exact bytes that the default handler prints for every code, including clamped and
 * out-of-range codes, null extra text and a non-ASCII token. It also checks that placeholder-like
 * text in a file name is printed unchanged, and that a replaced handler receives reports until a
 * null handler restores the default. These expectations assume the source texts, with no
 * translation loaded.
 */
#include "reader/rod_diagnostics.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// Captures standard error around a direct call to the default handler, bypassing the slot, and
// returns what was printed.
std::string printed(std::uint32_t code, const char* file, std::int64_t line,
                    const char* extra) {
  testing::internal::CaptureStderr();
  rod_default_error_handler(code, file, line, extra);
  return testing::internal::GetCapturedStderr();
}

TEST(DiagnosticsTest, DefaultHandlerPrintsOneCodedLine) {
  struct Case {
    std::uint32_t code;
    std::int64_t line;
    const char* extra;
    const char* expected;
  } cases[] = {
      {0, 9, "XY", "Zorvex-E-IMPOUVFIC: xntrod: Unable to open file \"a.rod\".\n"},
      {1, 12, "XY", "Zorvex-E-INVRODTKN: xntrod: \"a.rod\", line 12: Invalid token 'XY'.\n"},
      {1, 0, nullptr, "Zorvex-E-INVRODTKN: xntrod: \"a.rod\", line 0: Invalid token ''.\n"},
      {1, -4, "\xE9", "Zorvex-E-INVRODTKN: xntrod: \"a.rod\", line -4: Invalid token '\xC3\xA9'.\n"},
      {2, 3, nullptr, "Zorvex-E-BADRODLIN: xntrod: \"a.rod\", line 3: Assertion failed.\n"},
      {3, 1, nullptr, "Zorvex-E-BADRODFIL: xntrod: File \"a.rod\" not recognized.\n\n"},
      {4, 1, nullptr, "Zorvex-E-INVFILVER: xntrod: Error, invalid version for \"a.rod\".\n"},
      {5, 1, nullptr, "Zorvex-W-INVFILVER: xntrod: Warning, invalid version for \"a.rod\".\n"},
      {6, 1, "x", "Zorvex-E-UNKNOWERR: xntrod: Unknown error.\n"},
      {7, 1, nullptr, "Zorvex-E-UNKNOWERR: xntrod: Unknown error.\n"},
      {std::numeric_limits<std::uint32_t>::max(), 1, nullptr,
       "Zorvex-E-UNKNOWERR: xntrod: Unknown error.\n"},
  };
  // Codes 6, 7 and the largest uint32 all fall on the same row. A null extra text yields an empty
  // token, and code 3 ends with a blank line.
  for (const auto& c : cases)
    EXPECT_EQ(printed(c.code, "a.rod", c.line, c.extra), c.expected) << c.code;
}

// "%3" inside the name is not replaced by the line number. All arguments are filled in one pass,
// so text that came from an argument is never scanned again.
TEST(DiagnosticsTest, PlaceholdersInsideAFileNameStay) {
  EXPECT_EQ(printed(1, "100%s%3.rod", 2, "QQ"),
            "Zorvex-E-INVRODTKN: xntrod: \"100%s%3.rod\", line 2: Invalid token 'QQ'.\n");
}

// Global, because a plain function pointer can carry no state. It is cleared at the start of the
// test that uses it.
std::vector<std::uint32_t> seen;
void remember(std::uint32_t code, const char*, std::int64_t, const char*) {
  seen.push_back(code);
}

TEST(DiagnosticsTest, ReplacedHandlerReceivesReports) {
  seen.clear();
  rod_set_error_handler(remember);
  testing::internal::CaptureStderr();
  rod_raise(5, "f", 1);
  rod_raise(1, "f", 2, "ZZ");
  rod_set_error_handler(nullptr);  // falls back to the default
  rod_raise(7, "f", 0);
  rod_reset_error_handler();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{5, 1}));
  // Only the code-7 report, raised after the null reset, reached the default handler and printed.
  // Codes 5 and 1 were recorded and printed nothing.
  EXPECT_EQ(err, "Zorvex-E-UNKNOWERR: xntrod: Unknown error.\n");
}

}  // namespace
