#pragma once
// Texts of the input as the report takes them. Each field reaches the report
// by its own conversion (a byte copy, the local 8-bit encoding, Latin-1), but
// a report is UTF-8 whatever the input held: a text that already is valid
// UTF-8 is taken as it stands, and one that is not is never copied raw or
// decoded into U+FFFD.

#include <QString>
#include <string>
#include <string_view>

enum class TextSource {
  Bytes,   // copied byte for byte
  Local8,  // from the local 8-bit encoding
  Latin1,  // each byte a Latin-1 character
};

// Valid UTF-8 as it stands; otherwise the source's conversion, except that a
// byte copy, and the local encoding of a UTF-8 or C locale, read the bytes
// as Latin-1 instead.
void input_text_append(std::string_view bytes, TextSource source, std::string& utf8_out);
QString input_text_decode(std::string_view bytes, TextSource source);

// The text without the white space at its ends, white space being what the
// toolkit counts as such (QChar::isSpace), no-break space included.
std::string_view trim_space(std::string_view utf8);
