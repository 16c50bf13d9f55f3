// COMMENT entries, REQUIREMENTS blocks and the verbose echo.
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/rod_queries.h"
#include "text/input_text.h"
#include "text/local_encoding.h"
#include "writer/xrd_pieces.h"

namespace {

constexpr char kBlank = ' ';

std::string_view skip_blanks(std::string_view text) {
  std::size_t start = text.find_first_not_of(kBlank);
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

// The requirement lines of a list: notes marked 'R' with a non-empty text.
const char* requirement_text(RodNode* note) {
  const char* text = rod_note_text(note);
  return rod_note_mark(note) == 'R' && text != nullptr && text[0] != '\0' ? text
                                                                          : nullptr;
}

// Echo of the requirements on the standard output (option -v).
class Echo {
 public:
  explicit Echo(bool on) : on_(on) {}
  bool on() const { return on_; }
  void put(std::string_view text) const {
    if (on_ && !text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
  }

 private:
  bool on_;
};

std::string to_std(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

bool is_plain_ascii(std::string_view value) {
  for (char c : value)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Attribute values come from the local 8-bit encoding and get their
// environment references expanded. The echo shows them as that conversion
// gives them; the report takes each piece (the value, every inserted
// variable) as a readable text of its own.
std::string echoed_value(std::string_view value) {
  return to_std(env_variables_expand(local8_to_qstring(value)));
}
bool is_reference_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '_';
}

// An ASCII value reads the same in every 8-bit encoding, so its references
// are expanded on the bytes, as env_variables_expand does it on the text,
// without a round trip through UTF-16 and a regular expression per piece.
std::string expanded_ascii(std::string_view value) {
  std::string result;
  result.reserve(value.size());
  std::string name;
  std::size_t at = 0;
  while (at < value.size()) {
    std::size_t mark = value.find('$', at);
    if (mark == std::string_view::npos) break;
    std::size_t end = mark + 1;
    while (end < value.size() && is_reference_character(value[end])) ++end;
    result.append(value.substr(at, end - at));
    at = end;
    if (end == mark + 1) continue;
    name.assign(value.substr(mark + 1, end - mark - 1));
    const char* inserted = std::getenv(name.c_str());
    if (inserted == nullptr) continue;
    result.resize(result.size() - (end - mark));
    result += to_std(input_text_decode(inserted, TextSource::Latin1));
  }
  result.append(value.substr(at));
  return result;
}

std::string reported_value(std::string_view value) {
  if (is_plain_ascii(value)) {
    if (value.find('$') == std::string_view::npos) return std::string(value);
    return expanded_ascii(value);
  }
  return to_std(env_variables_expand(input_text_decode(value, TextSource::Local8),
                                     ExpandedValue::AsInputText));
}

void write_requirement(ReportStream& out, std::string_view text, char& separator,
                       std::string_view status, std::string_view prefix,
                       const Echo& echo) {
  if (text.find(';') != std::string_view::npos)
    separator = ';';
  else if (text.find(',') != std::string_view::npos)
    separator = ',';

  std::string_view name = skip_blanks(text);
  std::string_view rest;
  if (std::size_t end = name.find(separator); end != std::string_view::npos) {
    rest = skip_blanks(name.substr(end + 1));
    name = name.substr(0, end);
  }

  out.put(prefix);
  out.put("\t<REQUIREMENT NAME=\"");
  out.put_text(name, TextSource::Bytes);
  out.put("\" STATUS=\"");
  out.put(status);
  out.put("\" VALUE=\"");
  out.put_text(rest, TextSource::Bytes);
  out.put("\">\n");
  echo.put(name);
  echo.put(", status:");
  echo.put(status);

  for (std::int32_t position = 1; !rest.empty(); ++position) {
    std::size_t delimiter = rest.find_first_of(":=");
    std::string_view value;
    out.put(prefix);
    if (delimiter != std::string_view::npos) {
      std::string_view key = rest.substr(0, delimiter);
      value = skip_blanks(rest.substr(delimiter + 1));
      out.put("\t\t<ATTRIBUTE NAME=\"");
      out.put_text(key, TextSource::Bytes);
      out.put("\" ");
      echo.put(", ");
      echo.put(key);
      echo.put(":");
    } else {
      value = rest;
      out.put("\t\t<ATTRIBUTE NAME=\"att_");
      out.put_int(position);
      out.put("\" ");
      echo.put(", ");
    }
    std::size_t end = value.find(separator);
    rest = end == std::string_view::npos ? std::string_view{}
                                         : skip_blanks(value.substr(end + 1));
    value = value.substr(0, end);

    if (echo.on()) echo.put(echoed_value(value));
    out.put("VALUE=\"");
    out.put_utf8(reported_value(value));
    out.put("\">\n");
    out.put(prefix);
    out.put("\t\t</ATTRIBUTE>\n");
  }
  out.put(prefix);
  out.put("\t</REQUIREMENT>\n");
  echo.put("\n");
}

}  // namespace

void xrd_write_comments(ReportStream& out, RodNode* notes, std::string_view prefix) {
  for (RodNode* note = notes; note != nullptr; note = rod_next(note)) {
    const char* text = rod_note_text(note);
    if (rod_note_mark(note) != 'C' || text == nullptr || text[0] == '\0') continue;
    out.put(prefix);
    out.put("<COMMENT>");
    out.put_text(text, TextSource::Bytes);
    out.put("</COMMENT>\n");
  }
}

void xrd_flush_comment(ReportStream& out, RodNode* notes, bool passed,
                       std::string_view prefix, bool verbose_mode) {
  const Echo echo(verbose_mode);
  // The separator carries over from one requirement line to the next.
  char separator = kBlank;
  bool opened = false;
  for (RodNode* note = notes; note != nullptr; note = rod_next(note)) {
    const char* text = requirement_text(note);
    if (text == nullptr) continue;
    if (!opened) {
      out.put(prefix);
      out.put("<REQUIREMENTS>\n");
      opened = true;
    }
    write_requirement(out, text, separator, status_word(passed), prefix, echo);
  }
  if (opened) {
    out.put(prefix);
    out.put("</REQUIREMENTS>\n");
  }
}

QString env_variables_expand(const QString& text, ExpandedValue inserted_as) {
  static const QRegularExpression kReference(QStringLiteral("\\$([A-Za-z0-9_]+)"));
  QString result = text;
  qsizetype from = 0;
  while (true) {
    QRegularExpressionMatch match = kReference.match(result, from);
    if (!match.hasMatch()) return result;
    QByteArray name = match.captured(1).toUtf8();
    const char* value = std::getenv(name.constData());
    if (value == nullptr) {
      from = match.capturedEnd(0);
      continue;
    }
    const QString inserted = inserted_as == ExpandedValue::Latin1
                                 ? QString::fromLatin1(value)
                                 : input_text_decode(value, TextSource::Latin1);
    result.replace(match.capturedStart(0), match.capturedLength(0), inserted);
    from = match.capturedStart(0) + inserted.size();
  }
}
