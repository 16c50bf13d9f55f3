#pragma once
// RFC 4180 records: quoted fields with doubled quotes, separators and line
// breaks inside quotes, CRLF or LF line ends, a UTF-8 byte-order mark.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace html {

struct CsvRecord {
  int line = 0;  // where the record starts, from 1
  std::vector<std::string> fields;
};

struct CsvTable {
  char separator = ',';
  std::vector<CsvRecord> records;  // blank lines are records of one empty field
};

struct CsvError {
  int line = 0;
  std::string message;
};

// The separator is ',' unless the first record uses ';' outside quotes and
// no ','. A line break inside quotes reaches the field as "\n" whichever
// line ends the file has. Invalid UTF-8 and an unterminated quote are
// refused with the line they are on.
std::optional<CsvTable> parse_csv(std::string_view bytes, CsvError& error);

// The same records one at a time, none kept: a large list costs the memory
// of one record. `on_record` may stop the reading by returning false (the
// result is then true). False with `error` set on a fault of the text.
bool for_each_csv_record(std::string_view bytes, const std::function<bool(const CsvRecord&)>& on_record,
                         CsvError& error);

}  // namespace html
