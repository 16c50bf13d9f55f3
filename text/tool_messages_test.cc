/*
 * Captures stderr around each call and compares the exact bytes: code 1 with an ordinary, a
 * percent-laden and a null subject, code 0, and codes outside 0 and 1. message_print must pass
 * percent signs, placeholders and backslashes through unchanged.
 */
#include "text/tool_messages.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolMessagesTest, ErrorReportByCode) {
  struct Case {
    std::int32_t code;
    const char* subject;
    const char* expected;
  } cases[] = {
      {1, "out/a.req.xml.tmp", "xntxrd: Unable to open file \"out/a.req.xml.tmp\".\n"},
      {1, "100%s%2.rod", "xntxrd: Unable to open file \"100%s%2.rod\".\n"},
      {1, nullptr, "xntxrd: Unable to open file \"\".\n"},
      {0, "ignored", "xntxrd: Not enought memory.\n"},
      {7, "ignored", "xntxrd: Unknown error."},
      {-1, nullptr, "xntxrd: Unknown error."},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    xrd_error_report(c.code, c.subject);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected) << c.code;
  }
}

TEST(ToolMessagesTest, PrintWritesTheTextAsItIs) {
  testing::internal::CaptureStderr();
  message_print(QStringLiteral("50% %s %1 \\n"), stderr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "50% %s %1 \\n");
}

}  // namespace
