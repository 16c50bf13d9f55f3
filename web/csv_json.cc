#include "web/csv_json.h"

#include <cstdio>

#include "text/utf8.h"

namespace html {

std::string valid_utf8(std::string_view text) {
  if (utf8_valid(text)) return std::string(text);
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      utf8_append(0xFFFD, out);
    }
  }
  return out;
}

std::string csv_field(std::string_view text) {
  std::string field = valid_utf8(text);
  if (field.find_first_of(",;\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string json_string(std::string_view utf8) {
  std::string out = "\"";
  for (char c : valid_utf8(utf8)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace html
