#include "web/csv_json.h"

#include <cstdio>

#include "web/plain_bytes.h"
#include "web/valid_text.h"

namespace html {

namespace {

// Both appenders take text that is valid already; anything else is made
// valid first, in a string of its own.
void append_csv_valid(std::string& out, std::string_view field) {
  // A spreadsheet takes a cell that starts with one of these for a formula;
  // the quote makes it text, as the usual spreadsheets show it.
  const bool formula = !field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
  if (field.find_first_of(",;\"\r\n") == std::string_view::npos) {
    if (formula) out += '\'';
    out += field;
    return;
  }
  out += '"';
  if (formula) out += '\'';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void append_json_valid(std::string& out, std::string_view text) {
  out += '"';
  std::size_t run = 0;
  for (std::size_t at = json_run_end(text, 0); at < text.size(); at = json_run_end(text, at + 1)) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    out.append(text.substr(run, at - run));
    run = at + 1;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    }
  }
  out.append(text.substr(run));
  out += '"';
}

}  // namespace

void append_csv_field(std::string& out, std::string_view text) {
  if (is_valid_text(text)) return append_csv_valid(out, text);
  append_csv_valid(out, valid_text(text));
}

void append_json_text(std::string& out, std::string_view utf8) {
  if (is_valid_text(utf8)) return append_json_valid(out, utf8);
  append_json_valid(out, valid_text(utf8));
}

std::string csv_field(std::string_view text) {
  std::string out;
  append_csv_field(out, text);
  return out;
}

std::string json_string(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 2);
  append_json_text(out, utf8);
  return out;
}

}  // namespace html
