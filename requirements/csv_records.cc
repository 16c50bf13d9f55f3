#include "requirements/csv_records.h"

#include "text/utf8.h"
#include "web/messages.h"

namespace html {
namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// A UTF-8 sequence never holds a line-feed byte, so checking line by line
// finds the same faults as checking the whole and knows where they are.
int first_invalid_line(std::string_view text) {
  int line = 1;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (!utf8_valid(text.substr(start, end - start))) return line;
    start = end + 1;
    ++line;
  }
  return 0;
}

// The first record decides, so a ';' or ',' inside a quoted title of the
// header cannot mislead it; blank lines before the header are passed over.
char detect_separator(std::string_view text) {
  bool quoted = false, seen_text = false, comma = false, semicolon = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == '\n' || c == '\r')) {
      if (seen_text) break;
      continue;
    } else if (!quoted && c == ',') {
      comma = true;
    } else if (!quoted && c == ';') {
      semicolon = true;
    }
    seen_text = true;
  }
  return semicolon && !comma ? ';' : ',';
}

// The end of a line at `at`: its length (1 for LF, 2 for CRLF), else 0. A
// carriage return that ends the file ends the line too.
std::size_t line_end(std::string_view text, std::size_t at) {
  if (text[at] == '\n') return 1;
  if (text[at] == '\r') {
    if (at + 1 == text.size()) return 1;
    if (text[at + 1] == '\n') return 2;
  }
  return 0;
}

}  // namespace

std::optional<CsvTable> parse_csv(std::string_view bytes, CsvError& error) {
  CsvTable table;
  if (!for_each_csv_record(
          bytes,
          [&](const CsvRecord& record) {
            table.records.push_back(record);
            return true;
          },
          error)) {
    return std::nullopt;
  }
  std::string_view text = bytes;
  if (text.starts_with(utf8_bom)) text.remove_prefix(utf8_bom.size());
  table.separator = detect_separator(text);
  return table;
}

bool for_each_csv_record(std::string_view bytes, const std::function<bool(const CsvRecord&)>& on_record,
                         CsvError& error) {
  std::string_view text = bytes;
  if (text.starts_with(utf8_bom)) text.remove_prefix(utf8_bom.size());
  if (int line = first_invalid_line(text); line != 0) {
    error = {line, translate("messages", "not valid UTF-8")};
    return false;
  }

  const char separator = detect_separator(text);
  const std::size_t n = text.size();
  std::size_t at = 0;
  int line = 1;
  while (at < n) {
    CsvRecord record;
    record.line = line;
    bool record_done = false;
    while (!record_done) {
      std::string field;
      if (at < n && text[at] == '"') {
        const int opened = line;
        ++at;
        for (;;) {
          if (at == n) {
            error = {opened, translate("messages", "unterminated quoted field")};
            return false;
          }
          if (text[at] == '"') {
            if (at + 1 < n && text[at + 1] == '"') {
              field += '"';
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          if (std::size_t end = line_end(text, at); end != 0) {
            field += '\n';
            at += end;
            ++line;
            continue;
          }
          field += text[at++];
        }
      }
      // Unquoted text, or what follows a closing quote: tools that write
      // `"a"b` mean the characters, so they are kept rather than refused.
      for (;;) {
        if (at == n) {
          record_done = true;
          break;
        }
        if (text[at] == separator) {
          ++at;
          break;
        }
        if (std::size_t end = line_end(text, at); end != 0) {
          at += end;
          ++line;
          record_done = true;
          break;
        }
        field += text[at++];
      }
      record.fields.push_back(std::move(field));
      // A separator that ends the file still opens one last empty field.
      if (!record_done && at == n) {
        record.fields.emplace_back();
        record_done = true;
      }
    }
    if (!on_record(record)) return true;
  }
  return true;
}

}  // namespace html
