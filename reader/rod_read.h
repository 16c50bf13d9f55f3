#pragma once
#include <optional>
#include <string_view>

struct RodNode;

// Reads a ROD file into its tree and returns the Report root, or nullptr
// when the file cannot be used. Problems go to the error-handler slot.
RodNode* rod_read(const char* file_name);

// The value of a record line: the text after its first blank, without the
// further blanks unless `keep_blanks`. nullopt when the line has no blank or
// nothing is left.
// Inline: nearly every line asks for it.
inline std::optional<std::string_view> rod_field_value(std::string_view line,
                                                       bool keep_blanks) {
  // The blank usually follows the two-character code.
  std::size_t blank = line.size() > 2 && line[2] == ' ' ? 2 : line.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  std::size_t start = blank + 1;
  if (!keep_blanks) {
    start = line.find_first_not_of(' ', start);
    if (start == std::string_view::npos) return std::nullopt;
  }
  if (start >= line.size()) return std::nullopt;
  return line.substr(start);
}
