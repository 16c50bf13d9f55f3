#pragma once
// Texts from reports, lists and summaries as the data files beside the
// pages hold them: CSV fields (RFC 4180) and JSON strings, always valid
// UTF-8 whatever came in.

#include <string>
#include <string_view>

namespace html {

// A CSV field as valid text (valid_text), quoted when it holds a separator,
// a quote or a line end; one that starts with =, +, -, @, tab or carriage
// return gets a leading ' so that a spreadsheet does not run it as a formula.
std::string csv_field(std::string_view text);

// A JSON string of valid text, quoted, with the short escapes for line ends
// and tabs.
std::string json_string(std::string_view utf8);

// The same two, appended to `out`: what a file of many rows writes, without
// a string of its own for each field.
void append_csv_field(std::string& out, std::string_view text);
void append_json_text(std::string& out, std::string_view utf8);

}  // namespace html
