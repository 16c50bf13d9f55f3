#pragma once
// What the companion says and how: its name, and labels in the user's
// language.

namespace html {

inline constexpr const char* kProgram = "trepgen-html";

// True when the first of LC_ALL, LC_MESSAGES and LANG that is set and not
// empty names a French locale, the way the converter chooses its catalogue.
bool french();

// The English or the French text, after the locale.
const char* tr(const char* english, const char* french_text);

}  // namespace html
