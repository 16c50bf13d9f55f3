#pragma once
// UTF-8 as the report needs it: strict validation (no overlong forms, no
// surrogates, nothing above U+10FFFF) and walking code points of text that
// is known to be valid.

#include <cstddef>
#include <string>
#include <string_view>

bool utf8_valid(std::string_view bytes);

// The code point that starts at `at` in valid UTF-8; `at` moves past it.
char32_t utf8_next(std::string_view utf8, std::size_t& at);

void utf8_append(char32_t code_point, std::string& out);
