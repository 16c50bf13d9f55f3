#include "pages/report_names.h"

#include <filesystem>
#include <map>
#include <string_view>

#include "pages/report_pass.h"
#include "web/valid_text.h"

namespace fs = std::filesystem;

namespace html {
namespace {

constexpr std::size_t kPageBaseMax = 200;

// Cut at a character boundary of UTF-8 (continuation bytes are 10xxxxxx).
std::string cut_utf8(std::string text, std::size_t most) {
  if (text.size() <= most) return text;
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

// A page's name is also a link: a byte that is no character, or a control
// character, becomes '_', so that every tool that follows the link finds the
// file.
std::string plain_name(std::string_view name) {
  std::string valid = valid_text(name);
  std::string out;
  out.reserve(valid.size());
  for (std::size_t at = 0; at < valid.size(); ++at) {
    if (valid.compare(at, 3, "\xEF\xBF\xBD") == 0) {
      out += '_';
      at += 2;
    } else if (static_cast<unsigned char>(valid[at]) < 0x20) {
      out += '_';
    } else {
      out += valid[at];
    }
  }
  return out;
}

}  // namespace

std::string page_name(const std::string& report, std::set<std::string>& taken) {
  std::string base = plain_name(fs::path(report).filename().string());
  for (std::string_view suffix : {".req.xml", ".xml"}) {
    if (base.size() > suffix.size() && base.ends_with(suffix)) {
      base.resize(base.size() - suffix.size());
      break;
    }
  }
  base = cut_utf8(base, kPageBaseMax);
  if (base.empty()) base = "report";
  std::string name = base + ".html";
  for (int number = 2; taken.count(name) != 0; ++number) name = base + "-" + std::to_string(number) + ".html";
  taken.insert(name);
  return name;
}

std::string report_name_of(const std::string& file) { return peek_report_name(file); }

std::vector<ReportPlace> place_reports(const std::vector<std::string>& reports, std::set<std::string> taken) {
  std::vector<ReportPlace> places;
  std::vector<std::string> names;
  std::map<std::string, int> uses;
  for (const std::string& report : reports) {
    places.push_back({report, page_name(report, taken), {}});
    names.push_back(report_name_of(report));
    if (!names.back().empty()) ++uses[names.back()];
  }
  // A report goes by its own name when no other report has it and no page
  // name stands for another report under it; the page names are unique.
  std::vector<bool> by_page(reports.size());
  // A report name too long to show whole, or that is no text, would make
  // every page and test case of the report carry it: the page's name serves.
  for (std::size_t index = 0; index < reports.size(); ++index) {
    by_page[index] = names[index].empty() || uses[names[index]] > 1 || names[index].size() > kLabelBytes ||
                     !is_valid_text(names[index]);
  }
  for (bool changed = true; changed;) {
    changed = false;
    std::set<std::string> page_labels;
    for (std::size_t index = 0; index < reports.size(); ++index) {
      if (by_page[index]) page_labels.insert(places[index].page.substr(0, places[index].page.size() - 5));
    }
    for (std::size_t index = 0; index < reports.size(); ++index) {
      if (!by_page[index] && page_labels.contains(names[index])) by_page[index] = changed = true;
    }
  }
  for (std::size_t index = 0; index < reports.size(); ++index) {
    places[index].label = by_page[index] ? places[index].page.substr(0, places[index].page.size() - 5) : names[index];
  }
  return places;
}

}  // namespace html
