#pragma once
// What the companion says, in the user's language. Every text a person
// reads is the English source text of a Qt Linguist catalogue
// (companion/translations/trepgen-html_LANGUAGE.ts, compiled into
// lib/locale/trepgen-html_LANGUAGE.qm); a text no catalogue holds is shown
// in English. Another language is one more .ts file.

#include <initializer_list>
#include <string>
#include <string_view>

namespace html {

inline constexpr const char* kProgram = "trepgen-html";

// Installs the catalogue "trepgen-html_" plus the locale's name (LC_ALL,
// LC_MESSAGES, LANG) found in a lib/locale beside or above the program,
// under ZORVEXDIR or under the installation prefix, the converter's way of
// choosing one. Called once, before any text is asked for; without it, or
// without a catalogue, every text is English.
void load_catalogue();

// The translation of `source` in `context` (and `disambiguation`, where one
// English text has two meanings). All are literals that the catalogue's
// tools find in the code: `translate("messages", "...")`. The text lives
// until the program ends.
const std::string& translate(const char* context, const char* source,
                             const char* disambiguation = nullptr);

// `text` with %1 ... %9 replaced by `args`, in one pass: a "%2" that an
// argument holds (a file name, say) stays as it is.
std::string fill(std::string_view text, std::initializer_list<std::string_view> args);

// "cannot be read: WHY", said of any input that cannot be used.
std::string cannot_be_read(std::string_view why);

// "trepgen-html: LINE" on standard error.
void say(std::string_view line);

// The language of the pages, as HTML names it: "en", or the catalogue's.
const std::string& language();

}  // namespace html
