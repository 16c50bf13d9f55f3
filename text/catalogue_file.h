#pragma once
// Which compiled message catalogue (.qm) a command reads: the one named by
// its prefix and the user's locale, looked for as the toolkit's own
// translator does, from the whole locale name down to the language alone.

#include <QString>

// The locale name used to form catalogue names, e.g. "fr_FR.UTF-8": the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, else "C".
QString message_locale_name();

// The file in `directory` that holds the catalogue `name` ("trepgen_fr_FR.UTF-8"):
// the name bare and with ".qm", then the name cut at its rightmost '_' or
// '.', and so on; empty when there is none.
QString find_catalogue(const QString& name, const QString& directory);
