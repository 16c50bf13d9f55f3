#pragma once
// Texts from reports, lists and summaries as the data files beside the
// pages hold them: CSV fields (RFC 4180) and JSON strings, always valid
// UTF-8 whatever came in.

#include <string>
#include <string_view>

namespace html {

// Valid UTF-8 as it is; otherwise every byte above ASCII becomes U+FFFD.
std::string valid_utf8(std::string_view text);

// A CSV field, quoted when it holds a separator, a quote or a line end.
std::string csv_field(std::string_view text);

// A JSON string, quoted, with the short escapes for line ends and tabs.
std::string json_string(std::string_view utf8);

}  // namespace html
