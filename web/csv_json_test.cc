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
      {"bell\a", "bell\a", "\"bell\\u0007\""},
      {"back\\slash", "back\\slash", "\"back\\\\slash\""},
      {"\xE9t\xE9", "\xEF\xBF\xBDt\xEF\xBF\xBD", "\"\xEF\xBF\xBDt\xEF\xBF\xBD\""},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(csv_field(c.text), c.csv) << c.text;
    EXPECT_EQ(json_string(c.text), c.json) << c.text;
  }
}

}  // namespace
}  // namespace html
