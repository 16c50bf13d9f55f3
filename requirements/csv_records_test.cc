/*
 * Checks parse_csv on byte strings. The first test compares the chosen separator and each record's
 * starting line and fields, and the second checks that each refused input gives the expected line
 * and message.
 */
#include "requirements/csv_records.h"

#include <gtest/gtest.h>

namespace html {
namespace {

using Fields = std::vector<std::string>;

// Reduces a CsvRecord to comparable values; the defaulted == lets EXPECT_EQ compare whole vectors
// of rows.
struct Row {
  int line;
  Fields fields;
  bool operator==(const Row&) const = default;
};

std::vector<Row> rows_of(const CsvTable& table) {
  std::vector<Row> rows;
  for (const CsvRecord& record : table.records) rows.push_back({record.line, record.fields});
  return rows;
}

// gtest finds this by argument-dependent lookup to print rows readably when an expectation fails.
void PrintTo(const Row& row, std::ostream* out) {
  *out << "line " << row.line << " " << testing::PrintToString(row.fields);
}

TEST(CsvRecordsTest, RecordsAndSeparators) {
  struct Case {
    const char* name;
    std::string_view bytes;
    char separator;
    std::vector<Row> rows;
  } cases[] = {
      {"plain", "a,b\n1,2\n", ',', {{1, {"a", "b"}}, {2, {"1", "2"}}}},
      {"no final line end", "a,b\n1,2", ',', {{1, {"a", "b"}}, {2, {"1", "2"}}}},
      {"crlf", "a,b\r\n1,2\r\n", ',', {{1, {"a", "b"}}, {2, {"1", "2"}}}},
      {"carriage return ends the file", "a\r", ',', {{1, {"a"}}}},
      {"lone carriage return is text", "a\rb,c\n", ',', {{1, {"a\rb", "c"}}}},
      {"empty fields", ",x,\n", ',', {{1, {"", "x", ""}}}},
      {"separator ends the file", "a,", ',', {{1, {"a", ""}}}},
      {"blank line", "a\n\nb\n", ',', {{1, {"a"}}, {2, {""}}, {3, {"b"}}}},
      {"quoted separator and doubled quote", "\"a,b\",\"say \"\"hi\"\"\"\n", ',', {{1, {"a,b", "say \"hi\""}}}},
      {"line break inside quotes", "\"x\ny\",z\nnext\n", ',', {{1, {"x\ny", "z"}}, {3, {"next"}}}},
      {"crlf inside quotes becomes lf", "\"x\r\ny\",z\r\n", ',', {{1, {"x\ny", "z"}}}},
      {"text after a closing quote is kept", "\"a\"b,c\n", ',', {{1, {"ab", "c"}}}},
      {"quote inside unquoted text is text", "a\"b,c\n", ',', {{1, {"a\"b", "c"}}}},
      {"semicolons", "a;b\n1,5;2\n", ';', {{1, {"a", "b"}}, {2, {"1,5", "2"}}}},
      {"comma beside semicolon keeps comma", "a;b,c\n", ',', {{1, {"a;b", "c"}}}},
      {"quoted semicolon is not a separator", "\"a;b\",c\n", ',', {{1, {"a;b", "c"}}}},
      {"quoted comma in a semicolon header", "\"a,b\";c\n1;2\n", ';', {{1, {"a,b", "c"}}, {2, {"1", "2"}}}},
      {"blank lines before the header", "\n\na;b\n", ';', {{1, {""}}, {2, {""}}, {3, {"a", "b"}}}},
      {"byte-order mark", "\xEF\xBB\xBFid\nx\n", ',', {{1, {"id"}}, {2, {"x"}}}},
      {"utf-8 text", "id\nstra\xC3\x9F" "e\n", ',', {{1, {"id"}}, {2, {"stra\xC3\x9F" "e"}}}},
  };
  // ASSERT_TRUE stops at a refused input, since the lines after it would dereference an empty
  // optional.
  for (const Case& c : cases) {
    CsvError error;
    std::optional<CsvTable> table = parse_csv(c.bytes, error);
    ASSERT_TRUE(table) << c.name << ": " << error.message;
    EXPECT_EQ(table->separator, c.separator) << c.name;
    EXPECT_EQ(rows_of(*table), c.rows) << c.name;
  }
}

TEST(CsvRecordsTest, FaultsNameTheirLine) {
  struct Case {
    const char* name;
    std::string_view bytes;
    int line;
    std::string message;
  } cases[] = {
      {"unterminated quote names where it opened", "id\n\"a\nb\nc\n", 2, "unterminated quoted field"},
      {"unterminated after good quoted lines", "id\n\"a\nb\"\nx,\"y\n", 4, "unterminated quoted field"},
      {"latin-1 byte", "id\nok\ncaf\xE9\n", 3, "not valid UTF-8"},
      {"invalid byte inside quotes", "id\n\"a\n\xFF\"\n", 3, "not valid UTF-8"},
      {"truncated sequence at the end", "id\n\xE2\x82", 2, "not valid UTF-8"},
      {"utf-16 byte-order mark", std::string_view("\xFF\xFEi\0d\0", 6), 1, "not valid UTF-8"},
  };
  for (const Case& c : cases) {
    CsvError error;
    EXPECT_FALSE(parse_csv(c.bytes, error)) << c.name;
    EXPECT_EQ(error.line, c.line) << c.name;
    EXPECT_EQ(error.message, c.message) << c.name;
  }
}

}  // namespace
}  // namespace html
