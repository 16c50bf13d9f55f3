// The run information: REPORT_INFO, the environment information of the
// header file (-h), and the report's own comments, requirements and
// coverage.
#include <QString>
#include <cstring>
#include <vector>
#include <string>

#include "model/rod_queries.h"
#include "text/input_text.h"
#include "text/xml_name.h"
#include "writer/run_settings.h"
#include "writer/xrd_pieces.h"

namespace {

// Typed entries name elements: blanks become '_' and the bytes 0x61 to 0x7F
// lose their bit 0x20, so lower-case ASCII letters come out upper-case.
std::string tag_form(std::string_view text) {
  std::string tag(text);
  for (char& c : tag) {
    auto byte = static_cast<unsigned char>(c);
    if (c == ' ')
      c = '_';
    else if (byte >= 0x61 && byte <= 0x7F)
      c = static_cast<char>(byte & ~0x20);
  }
  return tag;
}

std::string with_breaks_as_blanks(std::string_view line) {
  std::string text;
  text.reserve(line.size());
  while (true) {
    std::size_t mark = line.find("<br>");
    if (mark == std::string_view::npos) break;
    text.append(line.substr(0, mark));
    text.append("    ");
    line.remove_prefix(mark + 4);
  }
  text.append(line);
  return text;
}

// Header keys become element and attribute names: they are decoded like
// any text, then made XML names that the element does not hold yet, so that
// no key can break the report or hide another one's value.
std::string name_from_key(std::string_view key_bytes, TextSource source, bool upper_case) {
  QString key = input_text_decode(key_bytes, source);
  if (upper_case) key = key.toUpper();
  QByteArray utf8 = key.toUtf8();
  return xml_name(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

class EnvironmentWriter {
 public:
  explicit EnvironmentWriter(ReportStream& out) : out_(out) {}

  void finish() { close_env_info(); }

  void line(std::string_view key, std::string_view value) {
    if (std::size_t colon = key.find(':'); colon != std::string_view::npos)
      typed_entry(key.substr(0, colon), key.substr(colon + 1), value);
    else
      plain_entry(key, value);
  }

 private:
  void close_env_info() {
    if (attributes_ != 0) out_.put(">\n\t</ENV_INFO>\n");
    attributes_ = 0;
    env_info_names_.clear();
  }

  // Written without indentation and line end: what follows continues on
  // the same line.
  void typed_entry(std::string_view tag_text, std::string_view name,
                   std::string_view value) {
    close_env_info();
    const std::string tag = name_from_key(tag_form(tag_text), TextSource::Bytes, false);
    out_.put("<");
    out_.put(tag);
    out_.put(" NAME=\"");
    out_.put_text(name, TextSource::Bytes);
    out_.put("\" ");
    if (std::size_t colon = value.find(':'); colon != std::string_view::npos) {
      XmlNameSet names;
      names.take("NAME");
      out_.put(names.take(
          name_from_key(tag_form(value.substr(0, colon)), TextSource::Bytes, false)));
      out_.put("=\"");
      out_.put_text(value.substr(colon + 1), TextSource::Bytes);
    } else {
      out_.put("VALUE=\"");
      out_.put_text(value, TextSource::Bytes);
    }
    out_.put("\" ></");
    out_.put(tag);
    out_.put(">");
  }

  void plain_entry(std::string_view key, std::string_view value) {
    std::string underscored(key);
    for (char& c : underscored)
      if (c == ' ') c = '_';
    if (attributes_ == 0) out_.put("\t<ENV_INFO");
    out_.put(" ");
    out_.put(env_info_names_.take(name_from_key(underscored, TextSource::Local8, true)));
    out_.put("=\"");
    out_.put_text(value, TextSource::Local8);
    out_.put("\"");
    ++attributes_;
  }

  ReportStream& out_;
  int attributes_ = 0;
  XmlNameSet env_info_names_;  // of the open ENV_INFO element
};

void write_environment_information(ReportStream& out,
                                   const std::vector<std::string>& header_lines) {
  EnvironmentWriter writer(out);
  for (const std::string& raw : header_lines) {
    std::string_view line = header_line_read(raw);
    if (!line.empty() && line.front() == '-') break;
    const std::string text = with_breaks_as_blanks(line);
    std::size_t equals = text.find('=');
    if (equals == std::string::npos) continue;
    writer.line(std::string_view(text).substr(0, equals),
                std::string_view(text).substr(equals + 1));
  }
  writer.finish();
}

}  // namespace

std::string_view header_line_read(std::string_view text) {
  if (const void* nul = std::memchr(text.data(), '\0', text.size()))
    text = text.substr(0, static_cast<const char*>(nul) - text.data());
  for (char cut : {'\n', '\t', '\r'})
    if (std::size_t at = text.rfind(cut); at != std::string_view::npos)
      text = text.substr(0, at);
  return text;
}

void xrd_write_run_info(ReportStream& out, RodNode* report, const RunSettings& settings) {
  xrd_write_report_info(out, report);
  if (settings.head_file_name != nullptr)
    write_environment_information(out, settings.header_lines);
  xrd_write_comments(out, rod_notes(report), kRunIndent);
  xrd_flush_comment(out, rod_notes(report), rod_verdict(report) != kRodFailed, kRunIndent,
                    settings.verbose_mode);
  xrd_write_coverage(out, rod_coverage_lines(report), kRunIndent);
}
