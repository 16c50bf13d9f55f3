#include "web/markup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "web/labels.h"
#include "web/messages.h"
#include "web/numbers.h"
#include "web/plain_bytes.h"
#include "web/valid_text.h"

namespace html {

namespace {

// The length of the character at `at` when a page must not hold it (C0 and
// C1 controls but tab and line ends, DEL, noncharacters: XML takes most of
// them, HTML does not), else 0. `text` is UTF-8, as reports and the valid
// texts of other inputs are; a sequence cut short is left alone.
std::size_t unfit_for_html(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return lead < 0x20 ? (lead == '\t' || lead == '\n' || lead == '\r' ? 0 : 1) : lead == 0x7F;
  if (lead == 0xC2) return at + 1 < text.size() && byte(at + 1) <= 0x9F ? 2 : 0;
  if (lead == 0xEF && at + 2 < text.size()) {
    const unsigned char second = byte(at + 1), third = byte(at + 2);
    if (second == 0xB7 && third >= 0x90 && third <= 0xAF) return 3;  // U+FDD0..U+FDEF
    if (second == 0xBF && third >= 0xBE) return 3;                    // U+FFFE, U+FFFF
    return 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4 && at + 3 < text.size()) {
    // U+1FFFE, U+1FFFF ... U+10FFFF: the plane's last two.
    if ((byte(at + 1) & 0x0F) == 0x0F && byte(at + 2) == 0xBF && byte(at + 3) >= 0xBE) return 4;
  }
  return 0;
}

}  // namespace

void append_escaped(std::string& out, std::string_view text) {
  std::size_t run = 0;
  std::size_t at = 0;
  while ((at = plain_run_end(text, at)) < text.size()) {
    const char* replacement;
    std::size_t length = 1;
    switch (text[at]) {
      case '&': replacement = "&amp;"; break;
      case '<': replacement = "&lt;"; break;
      case '>': replacement = "&gt;"; break;
      case '"': replacement = "&quot;"; break;
      default:
        // What is not plain ASCII is looked at, so that no character HTML
        // refuses reaches a page, whatever a report holds.
        length = unfit_for_html(text, at);
        if (length == 0) {
          ++at;
          continue;
        }
        replacement = "\xEF\xBF\xBD";
        break;
    }
    out.append(text.substr(run, at - run));
    out.append(replacement);
    at += length;
    run = at;
  }
  out.append(text.substr(run));
}

void append_shown(std::string& out, std::string_view text, std::size_t most) {
  if (text.size() <= most) return append_escaped(out, text);
  append_escaped(out, cut_text(text, most));
}

void append_not_shown(std::string& out, std::uint64_t count) {
  //: %1 is how many comments, requirements, listings, elements, lines or modules.
  out += fill(translate("pages", "%1 more not shown here; the report holds them all."), {shown_count(static_cast<std::int64_t>(count))});
}

std::string uri_escaped(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string uri_escaped_path(std::string_view path) {
  std::string out;
  for (std::size_t start = 0;;) {
    std::size_t slash = path.find('/', start);
    out += uri_escaped(path.substr(start, slash - start));
    if (slash == std::string_view::npos) break;
    out += '/';
    start = slash + 1;
  }
  return out;
}

void append_badge(std::string& out, std::string_view status) {
  out += status == "OK" ? "<b class=\"ok\">" : status == "KO" ? "<b class=\"ko\">" : "<b class=\"other\">";
  append_escaped(out, status);
  out += "</b>";
}

void append_counts(std::string& out, std::int64_t passed, std::int64_t failed, std::int64_t total) {
  out += fill(translate("labels", "%1 passed, %2 failed, %3 tests"),
              {shown_count(passed), shown_count(failed), shown_count(total)});
}

std::string percent_text(double part, double whole) {
  // One decimal at most, halves rounded up, as format-number '0.#' prints.
  double tenths = std::floor(part * 1000.0 / whole + 0.5);
  char text[64];
  if (std::fmod(tenths, 10.0) == 0) {
    std::snprintf(text, sizeof text, "%.0f", tenths / 10);
  } else {
    std::snprintf(text, sizeof text, "%.1f", tenths / 10);
  }
  return text;
}

void append_percent_bar(std::string& out, double part, double whole) {
  if (!(whole > 0)) {
    out += "<span class=\"pct none\">";
    //: A percentage of nothing: not applicable.
    out += translate("labels", "n/a");
    out += "</span>";
    return;
  }
  // Callers check their counts; a part beyond its whole still draws a full
  // bar, never a cast out of range.
  part = std::clamp(part, 0.0, whole);
  double pct = part * 100 / whole;
  const char* level = pct >= 80 ? "ok" : pct >= 50 ? "warn" : "ko";
  long step = static_cast<long>(std::floor(pct / 5)) * 5;
  if (step < 0) step = 0;
  if (step > 100) step = 100;
  out += "<span class=\"bar\"><i class=\"";
  out += level;
  out += " w" + std::to_string(step) + "\"></i></span> <span class=\"pct\">";
  out += shown_percent(percent_text(part, whole));
  out += "</span>";
}

void append_requirement_id(std::string& out, std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "r-";
  std::string_view shown = name;
  const bool cut = name.size() > kIdNameBytes;
  if (cut) {
    std::size_t end = kIdNameBytes - 32;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    shown = name.substr(0, end);
  }
  for (unsigned char c : shown) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
        c == '.') {
      out += static_cast<char>(c);
    } else {
      out += '~';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (cut) {
    out += "~~";
    out += fingerprint(name);
  }
}

void append_table_head(std::string& out, std::string_view table_class, std::initializer_list<std::string_view> keys) {
  out += "<div class=\"scroll\"><table class=\"grid ";
  out += table_class;
  out += "\"><thead><tr>";
  for (std::string_view key : keys) {
    bool number = key.starts_with('#');
    out += number ? "<th class=\"num\">" : "<th>";
    out += label(number ? key.substr(1) : key);
    out += "</th>";
  }
  out += "</tr></thead><tbody>";
}

void append_none(std::string& out, std::string_view key) {
  out += "<p class=\"none\">";
  out += label(key);
  out += "</p>";
}

void append_figure(std::string& out, std::string_view css, std::string_view key, std::string_view value) {
  out += css.empty() ? "<div><dt>" : "<div class=\"" + std::string(css) + "\"><dt>";
  out += label(key);
  out += "</dt><dd>";
  out += value;
  out += "</dd></div>";
}

void append_page_head(std::string& out, std::string_view title) {
  out += "<!DOCTYPE html>\n<html lang=\"";
  out += language();
  // The pages hold no script, no inline style and no outside resource: a
  // policy in the page itself says so to the browser, from disk or served.
  out += "\"><head><meta charset=\"UTF-8\"><meta http-equiv=\"Content-Security-Policy\" content=\"" +
         std::string(kContentPolicy) +
         "\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
  append_escaped(out, title);
  out += "</title><link rel=\"stylesheet\" href=\"testreq_report.css\"></head><body>";
}

}  // namespace html
