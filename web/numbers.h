#pragma once
// Numbers as the reader's language writes them on pages: "331,546" and
// "67.8%" in English, "331 546" and "67,8 %" in French (with narrow no-break
// spaces), the separators coming from the catalogue. CSV and JSON files
// keep plain numbers.

#include <cstdint>
#include <string>

namespace html {

// A count with the language's thousands separator.
std::string shown_count(std::int64_t value);

// "66.7%": `percent`, a percentage with one decimal at most as percent_text
// gives it ("66.7", "50"), with the language's decimal mark and percent
// form.
std::string shown_percent(const std::string& percent);

}  // namespace html
