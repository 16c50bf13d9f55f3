// COMMENT entries, REQUIREMENTS blocks and the verbose echo.
#include <QByteArray>
#include <QString>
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
  Echo(bool on, ReportStream& out) : on_(on), out_(out) {}
  bool on() const { return on_; }
  void put(std::string_view text) const {
    if (on_) out_.echo(text);
  }

 private:
  bool on_;
  ReportStream& out_;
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

bool is_name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Replaces each $NAME whose variable is set; inserted values are not
// searched again. References are ASCII, so scanning the UTF-8 bytes finds
// what a scan of the decoded text finds, without a round trip through
// UTF-16: values with references are many in large runs.
std::string expand_references(std::string_view utf8, ExpandedValue inserted_as) {
  std::string result;
  result.reserve(utf8.size());
  std::string name;
  std::size_t at = 0;
  for (std::size_t mark; (mark = utf8.find('$', at)) != std::string_view::npos;) {
    std::size_t end = mark + 1;
    while (end < utf8.size() && is_name_character(utf8[end])) ++end;
    name.assign(utf8.substr(mark + 1, end - mark - 1));
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    result.append(utf8.substr(at, (value == nullptr ? end : mark) - at));
    if (value != nullptr) {
      result += to_std(inserted_as == ExpandedValue::Latin1
                           ? QString::fromLatin1(value)
                           : input_text_decode(value, TextSource::Latin1));
    }
    at = end;
  }
  result.append(utf8.substr(at));
  return result;
}

// Attribute values come from the local 8-bit encoding and get their
// environment references expanded. The echo shows them as that conversion
// gives them; the report takes each piece (the value, every inserted
// variable) as a readable text of its own.
std::string echoed_value(std::string_view value) {
  return expand_references(to_std(local8_to_qstring(value)), ExpandedValue::Latin1);
}

// Most values are plain ASCII without a reference: those are escaped where
// they stand, without a string of their own.
void put_reported_value(ReportStream& out, std::string_view value) {
  if (!is_plain_ascii(value))
    out.put_utf8(expand_references(to_std(input_text_decode(value, TextSource::Local8)),
                                   ExpandedValue::AsInputText));
  else if (value.find('$') == std::string_view::npos)
    out.put_utf8(value);
  else  // ASCII reads the same in every 8-bit encoding.
    out.put_utf8(expand_references(value, ExpandedValue::AsInputText));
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
    put_reported_value(out, value);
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
  const Echo echo(verbose_mode, out);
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
  const QByteArray utf8 = text.toUtf8();
  const std::string expanded = expand_references(
      std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), inserted_as);
  return utf8_to_qstring(expanded);
}
