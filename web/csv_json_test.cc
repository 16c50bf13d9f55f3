#include "web/csv_json.h"

#include <gtest/gtest.h>

#include <string>

namespace html {
namespace {

TEST(CsvJsonTest, TextsAreMadeSafeForCsvAndJson) {
  struct Case {
    std::string text, csv, json;
  } cases[] = {
      {"plain", "plain", "\"plain\""},
      {"a,b", "\"a,b\"", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \\\"hi\\\"\""},
      {"two\nlines", "\"two\nlines\"", "\"two\\nlines\""},
      // Control characters become U+FFFD, as the converter shows them.
      {"bell\a", "bell\xEF\xBF\xBD", "\"bell\xEF\xBF\xBD\""},
      // Cells a spreadsheet would run as formulas are made text.
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\"", "\"=HYPERLINK(\\\"http://x\\\")\""},
      {"+1", "'+1", "\"+1\""},
      {"-cmd", "'-cmd", "\"-cmd\""},
      {"@SUM(A1)", "'@SUM(A1)", "\"@SUM(A1)\""},
      {"\tx", "'\tx", "\"\\tx\""},
      {"a=b", "a=b", "\"a=b\""},
      {"back\\slash", "back\\slash", "\"back\\\\slash\""},
      {"\xE9t\xE9", "\xEF\xBF\xBDt\xEF\xBF\xBD", "\"\xEF\xBF\xBDt\xEF\xBF\xBD\""},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(csv_field(c.text), c.csv) << c.text;
    EXPECT_EQ(json_string(c.text), c.json) << c.text;
    // Appended after what a row holds already, the same bytes.
    std::string csv_row = "a,", json_row = "[";
    append_csv_field(csv_row, c.text);
    append_json_text(json_row, c.text);
    EXPECT_EQ(csv_row, "a," + c.csv) << c.text;
    EXPECT_EQ(json_row, "[" + c.json) << c.text;
  }
}

}  // namespace
}  // namespace html
