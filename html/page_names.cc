/*
 * Derives a page file name from a report's path: it strips the first suffix that matches, falls
 * back to "report", trims long names at a UTF-8 boundary, numbers duplicates, and records the
 * result in `taken`.
 */
#include "html/page_names.h"

#include <filesystem>
#include <string_view>

namespace html {

std::string page_name(const std::string& report, std::set<std::string>& taken) {
  std::string base = std::filesystem::path(report).filename().string();
  for (std::string_view suffix : {".req.xml", ".xml"}) {
    if (base.size() > suffix.size() && base.ends_with(suffix)) {
      base.resize(base.size() - suffix.size());
      break;
    }
  }
  if (base.empty() || base == "." || base == "..") base = "report";
  // Room for "-NNN.html" and the ".pages" and ".summary.json" beside it
  // within a file system's 255 bytes.
  if (base.size() > 200) {
    std::size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  std::string name = base + ".html";
  // With "a.html" taken this tries "a-2.html", then "a-3.html", and so on.
  for (int number = 2; taken.count(name) != 0; ++number) name = base + "-" + std::to_string(number) + ".html";
  taken.insert(name);
  return name;
}

}  // namespace html
