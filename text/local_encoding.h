#pragma once
// The local 8-bit encoding is the character set of the user's locale as the
// C library sees it from LC_ALL, LC_CTYPE and LANG. Qt 6 assumes UTF-8 for
// its own "local 8-bit" conversions, so the converter keeps its own choice,
// made once at start-up before Qt touches the locale.

#include <QString>
#include <QByteArray>
#include <string>
#include <string_view>

enum class LocalCharset { Utf8, Latin1, Other };

// Reads the locale from the environment; call before QCoreApplication exists.
void local_encoding_init();
// For tests: choose the character set by its name ("UTF-8", "ISO-8859-1").
void local_encoding_set(std::string_view charset_name);
LocalCharset local_charset();

QString local8_to_qstring(std::string_view bytes);
// UTF-8 to UTF-16 with a leading byte-order mark kept as U+FEFF: it is a
// character of the text like any other, where Qt's own conversion drops it.
QString utf8_to_qstring(std::string_view utf8);
QByteArray qstring_to_local8(const QString& text);

// Latin-1 bytes to UTF-8, appended to `out`.
void latin1_to_utf8(std::string_view bytes, std::string& out);
