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
std::optional<std::string_view> rod_field_value(std::string_view line, bool keep_blanks);
