/*
 * Converts input bytes to UTF-8 or to a QString. Text that already is valid UTF-8 is kept as it
 * stands. Otherwise the bytes are read as Latin-1, except for a Local8 text under an Other
 * charset, which goes through the locale decoder. Both converters take these branches in the same
 * order, and trim_space works on the UTF-8 they produce.
 */
#include "text/input_text.h"

#include <QChar>

#include "text/local_encoding.h"
#include "text/utf8.h"

namespace {

// Where the source's conversion would lose or garble a byte, Latin-1 keeps
// every byte as one character.
bool decodes_as_latin1(TextSource source) {
  // True for Bytes and Latin1 always, and for Local8 under a Utf8 or Latin1 charset; under a UTF-8
  // locale, invalid bytes thus become Latin-1 characters rather than U+FFFD.
  return source != TextSource::Local8 || local_charset() != LocalCharset::Other;
}

}  // namespace

void input_text_append(std::string_view bytes, TextSource source, std::string& out) {
  // Checked before the source is looked at, so valid UTF-8, a leading byte-order mark included,
  // passes through whatever the source.
  if (utf8_valid(bytes)) {
    out.append(bytes);
  } else if (decodes_as_latin1(source)) {
    latin1_to_utf8(bytes, out);
  } else {
    QByteArray utf8 = local8_to_qstring(bytes).toUtf8();
    out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  }
}

QString input_text_decode(std::string_view bytes, TextSource source) {
  const auto size = static_cast<qsizetype>(bytes.size());
  if (utf8_valid(bytes)) return utf8_to_qstring(bytes);
  if (decodes_as_latin1(source)) return QString::fromLatin1(bytes.data(), size);
  return local8_to_qstring(bytes);
}

std::string_view trim_space(std::string_view utf8) {
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    std::size_t next = begin;
    // The decode moves next past one whole character, so begin only ever lands on a character
    // boundary.
    if (!QChar::isSpace(utf8_next(utf8, next))) break;
    begin = next;
  }
  std::size_t end = utf8.size();
  while (end > begin) {
    // Steps back over continuation bytes (10xxxxxx) to the last character's lead byte; a trailing
    // no-break space C2 A0 starts at the C2, decodes to U+00A0 and is cut.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) --start;
    std::size_t at = start;
    if (!QChar::isSpace(utf8_next(utf8, at))) break;
    end = start;
  }
  return utf8.substr(begin, end - begin);
}
