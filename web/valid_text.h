#pragma once
// Texts that come from outside the reports' XML (file names, summaries,
// requirement lists, libraries' messages) made fit for every output: valid
// UTF-8 holding only characters that XML, HTML, JSON and CSV all take, and
// cut to a length that keeps a page readable.

#include <cstddef>
#include <string>
#include <string_view>

namespace html {

// How many bytes of a name a heading, a title, a table cell or a JUnit
// attribute shows; the rest is cut at a character and marked with "…".
inline constexpr std::size_t kShownNameBytes = 256;

// `text` with every byte that is not part of valid UTF-8, every control
// character but tab, line feed and carriage return, and every noncharacter
// (U+FFFE, U+FFFF...) made U+FFFD, the way the converter shows them.
std::string valid_text(std::string_view text);

// True when valid_text would give `text` back unchanged.
bool is_valid_text(std::string_view text);

// At most `most` bytes of valid UTF-8 `text`, cut at a character, with "…"
// after a cut (the result may then be a little over `most`).
std::string cut_text(std::string_view text, std::size_t most = kShownNameBytes);

// A short stable fingerprint of `text`, 16 hexadecimal digits: what keeps
// two long names apart once both are cut.
std::string fingerprint(std::string_view text);

}  // namespace html
