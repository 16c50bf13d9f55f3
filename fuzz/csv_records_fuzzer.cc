// Reads a CSV requirement list as trepgen-html reads one: the records
// (parse_csv), and the list made of them (read_requirement_list, from a
// file named list.csv). Checks:
//  - parse_csv refuses with a line of the text and a message in UTF-8, or
//    gives records in valid UTF-8 whose lines follow from the line breaks
//    before them; the table written back with every field quoted reads back
//    the same, lines included;
//  - csv_field and json_string, of every field and of the raw bytes: valid
//    UTF-8, one CSV field and one JSON string, plain text kept as it is;
//  - the list: ids, keys, titles, places and warnings in valid UTF-8, ids
//    and titles plain text, ids trimmed and not empty, keys unique and
//    those of their ids; refused, with a message in UTF-8, whenever the
//    records are.
//
// Input: the list's bytes.
#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "fuzz_files.h"
#include "output_checks.h"
#include "requirements/csv_records.h"
#include "requirements/requirement_list.h"
#include "web/csv_json.h"

namespace {

std::size_t lines_in(std::string_view text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// Text that any writer of CSV or JSON must keep as it is: plain text; for a
// cell, on one line (a reader makes any line break "\n") and starting with
// a letter, a digit or '_', which no spreadsheet takes for a formula.
bool plain(std::string_view text, bool as_cell) {
  if (!fuzz::plain_text(text)) return false;
  if (!as_cell) return true;
  if (text.find_first_of("\r\n") != std::string_view::npos) return false;
  if (text.empty()) return true;
  const char first = text.front();
  return (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || (first >= '0' && first <= '9') ||
         first == '_';
}

// A record written as "x<SEP>y" first fixes the separator that the reader
// finds, whatever the records hold.
std::string header(char separator) { return std::string("x") + separator + "y\n"; }

std::string in_quotes(std::string_view field) {
  std::string out = "\"";
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

void check_text_outputs(std::string_view text) {
  const std::string field = html::csv_field(text);
  fuzz::check_utf8("csv_field", field);
  html::CsvError error;
  const std::optional<html::CsvTable> back = html::parse_csv(header(',') + field + "\n", error);
  if (!back) fuzz::fail("csv_field", "does not read back: " + error.message);
  if (back->records.size() != 2 || back->records[1].fields.size() != 1)
    fuzz::fail("csv_field", "does not read back as one field");
  if (plain(text, true) && back->records[1].fields[0] != text) fuzz::fail("csv_field", "plain text changed");

  const std::string string = html::json_string(text);
  const nlohmann::json value = fuzz::check_json("json_string", string);
  if (!value.is_string()) fuzz::fail("json_string", "not a JSON string");
  if (plain(text, false) && value.get<std::string>() != text) fuzz::fail("json_string", "plain text changed");
}

void check_records(std::string_view bytes, const html::CsvTable& table) {
  const std::string what = "parse_csv";
  if (table.separator != ',' && table.separator != ';') fuzz::fail(what, "a separator neither ',' nor ';'");
  // Each line break, wherever it is, moves the next record one line on;
  // one inside quotes reaches its field as "\n".
  std::size_t line = 1;
  for (const html::CsvRecord& record : table.records) {
    if (record.line != static_cast<int>(line))
      fuzz::fail(what, "a record at line " + std::to_string(record.line) + " where line " + std::to_string(line) +
                           " starts");
    if (record.fields.empty()) fuzz::fail(what, "a record without a field");
    for (const std::string& field : record.fields) {
      fuzz::check_utf8(what + " field", field);
      line += lines_in(field);
    }
    ++line;
  }
  if (line - 1 > lines_in(bytes) + 1) fuzz::fail(what, "more lines than the text has");

  // The table written back, every field quoted, reads back the same. A
  // field may hold a CR kept as it was before a line break made "\n"; no
  // writer can give that back, since CRLF in quotes reads as "\n".
  for (const html::CsvRecord& record : table.records)
    for (const std::string& field : record.fields)
      if (field.find("\r\n") != std::string::npos) return;
  std::string written = header(table.separator);
  for (const html::CsvRecord& record : table.records) {
    // A record of one empty field is a blank line.
    if (record.fields.size() > 1 || !record.fields[0].empty()) {
      for (std::size_t at = 0; at < record.fields.size(); ++at) {
        if (at > 0) written += table.separator;
        written += in_quotes(record.fields[at]);
      }
    }
    written += '\n';
  }
  html::CsvError error;
  const std::optional<html::CsvTable> again = html::parse_csv(written, error);
  if (!again) fuzz::fail(what, "its records written back do not read: " + error.message);
  if (again->separator != table.separator || again->records.size() != table.records.size() + 1)
    fuzz::fail(what, "its records written back read differently");
  for (std::size_t at = 0; at < table.records.size(); ++at) {
    const html::CsvRecord& before = table.records[at];
    const html::CsvRecord& after = again->records[at + 1];
    if (after.fields != before.fields || after.line != before.line + 1)
      fuzz::fail(what, "the record of line " + std::to_string(before.line) + " written back reads differently");
  }
}

void check_list(const std::string& file, bool records_read) {
  const std::string what = "read_requirement_list";
  std::string error;
  const std::optional<html::RequirementList> list = html::read_requirement_list(file, "", error);
  if (!list) {
    if (error.empty()) fuzz::fail(what, "refused without a message");
    fuzz::check_utf8(what + " message", error);
    return;
  }
  if (!records_read) fuzz::fail(what, "a list read from records that parse_csv refuses");
  std::set<std::string> keys;
  for (const html::ListedRequirement& requirement : list->requirements) {
    for (const std::string* text : {&requirement.id, &requirement.key, &requirement.title, &requirement.where})
      fuzz::check_utf8(what, *text);
    // Lists come from anyone: what reaches the index is plain text.
    if (!fuzz::plain_text(requirement.id) || !fuzz::plain_text(requirement.title))
      fuzz::fail(what, "the id or title of " + requirement.id + " is not plain text");
    const std::string_view id = requirement.id;
    if (id.empty() || id.front() == ' ' || id.front() == '\t' || id.back() == ' ' || id.back() == '\t')
      fuzz::fail(what, "the id \"" + requirement.id + "\" is empty or not trimmed");
    if (requirement.key != html::normalize_requirement_name(requirement.id))
      fuzz::fail(what, "the key of " + requirement.id + " is not its matching key");
    if (!keys.insert(requirement.key).second) fuzz::fail(what, "the key " + requirement.key + " twice");
  }
  for (const std::string& warning : list->warnings) fuzz::check_utf8(what + " warning", warning);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::start_quietly();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  html::CsvError error;
  const std::optional<html::CsvTable> table = html::parse_csv(bytes, error);
  if (table) {
    check_records(bytes, *table);
    for (const html::CsvRecord& record : table->records)
      for (const std::string& field : record.fields) check_text_outputs(field);
  } else {
    fuzz::check_utf8("parse_csv message", error.message);
    if (error.message.empty() || error.line < 1 || static_cast<std::size_t>(error.line) > lines_in(bytes) + 1)
      fuzz::fail("parse_csv", "refused at line " + std::to_string(error.line) + " of a text of " +
                                  std::to_string(lines_in(bytes) + 1) + " lines, or without a message");
  }
  check_text_outputs(bytes);

  fuzz::RunDir run;
  const std::string file = run.file("list.csv");
  fuzz::write_file(file, bytes);
  check_list(file, table.has_value());
  return 0;
}
