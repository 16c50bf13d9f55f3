/*
 * Keeps one process-wide choice of charset, its kind and the name it was set from, and converts
 * between local 8-bit bytes and QString by it. local_encoding_init asks the C library for the
 * codeset of the environment's locale, or reads it from the variables when that locale is not
 * installed, and passes it to local_encoding_set. local_encoding_set sorts the name into Utf8,
 * Latin1 or Other. For the first two kinds the converters use Qt's own UTF-8 and Latin-1 routines;
 * for Other they build a QStringDecoder or QStringEncoder from the stored name.
 */
#include "text/local_encoding.h"

#include <langinfo.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <memory>

namespace {

struct Charset {
  LocalCharset kind = LocalCharset::Utf8;
  std::string name = "UTF-8";
};

// Made on first use and UTF-8 until local_encoding_set runs.
Charset& current() {
  static Charset charset;
  return charset;
}

// Drops '-' and '_' and upper-cases, so "utf-8", "UTF8" and "utf_8" match; "ANSI_X3.4-1968"
// becomes "ANSIX3.41968".
std::string normalised(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != '-' && c != '_') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

void local_encoding_set(std::string_view charset_name) {
  std::string key = normalised(charset_name);
  Charset& charset = current();
  charset.name = std::string(charset_name);
  // ANSI_X3.4-1968 is the codeset the C and POSIX locales report. A name QStringDecoder cannot
  // build also falls back to Utf8, so Other only ever holds a name that yields a valid decoder.
  if (key == "UTF8" || key.empty() || key == "ANSIX3.41968" || key == "ASCII" ||
      key == "USASCII")
    charset.kind = LocalCharset::Utf8;  // C and POSIX count as UTF-8
  else if (key == "ISO88591" || key == "LATIN1")
    charset.kind = LocalCharset::Latin1;
  else if (QStringDecoder(charset.name.c_str()).isValid())
    charset.kind = LocalCharset::Other;
  else
    charset.kind = LocalCharset::Utf8;
}

// The character set named in the locale variable itself ("fr_FR.ISO-8859-1"
// names ISO-8859-1), for a locale that the C library does not have.
std::string charset_from_environment() {
  // The first variable that is set and not empty decides, even when it names no charset, which
  // then means UTF-8; "xx_YY.ISO-8859-1@euro" gives "ISO-8859-1", the text after the first dot cut
  // at '@'.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] == '\0') continue;
    std::string_view name(value);
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return "UTF-8";
    name.remove_prefix(dot + 1);
    return std::string(name.substr(0, name.find('@')));
  }
  return "UTF-8";
}

void local_encoding_init() {
  // Ask the C library, then put its locale back: only the name is wanted.
  std::string saved = std::setlocale(LC_CTYPE, nullptr);
  const char* chosen = std::setlocale(LC_CTYPE, "");
  // A null result means the environment names a locale the C library does not have.
  local_encoding_set(chosen != nullptr ? nl_langinfo(CODESET) : charset_from_environment());
  std::setlocale(LC_CTYPE, saved.c_str());
}

LocalCharset local_charset() { return current().kind; }

QString local8_to_qstring(std::string_view bytes) {
  const auto size = static_cast<qsizetype>(bytes.size());
  switch (current().kind) {
    case LocalCharset::Utf8: return utf8_to_qstring(bytes);
    case LocalCharset::Latin1: return QString::fromLatin1(bytes.data(), size);
    case LocalCharset::Other: break;
  }
  QStringDecoder decoder(current().name.c_str());
  return decoder.decode(QByteArrayView(bytes.data(), size));
}

QString utf8_to_qstring(std::string_view utf8) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  // Qt drops one mark at the start, only one: a second one is still there.
  if (utf8.starts_with(kByteOrderMark)) text.prepend(QChar(0xFEFF));
  return text;
}

QByteArray qstring_to_local8(const QString& text) {
  switch (current().kind) {
    case LocalCharset::Utf8: return text.toUtf8();
    case LocalCharset::Latin1: return text.toLatin1();
    case LocalCharset::Other: break;
  }
  QStringEncoder encoder(current().name.c_str());
  return encoder.encode(text);
}

void latin1_to_utf8(std::string_view bytes, std::string& out) {
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      // Two UTF-8 bytes for 0x80 to 0xFF: E9 gives C0|3 = C3 and 80|29 = A9.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
}
