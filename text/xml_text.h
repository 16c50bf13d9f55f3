#pragma once
// Text inside a report: only characters that XML 1.0 allows, and the markup
// characters as entities, so that no input can break the document.

#include <string>
#include <string_view>

#include "text/input_text.h"

// Appends valid UTF-8 as attribute value or element content: U+0001 to
// U+0008, U+000B, U+000C, U+000E to U+001F, U+FFFE and U+FFFF become U+FFFD;
// & < > " become entities.
void xml_text_append(std::string_view utf8, std::string& out);

// An input text converted (see input_text.h) and then appended as above.
void xml_input_text_append(std::string_view bytes, TextSource source, std::string& out);
