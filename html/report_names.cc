/*
 * Picks each report's page file name and the label shown for it. A streaming reader reads only the
 * first nodes of each report to get REPORT_INFO's REPORT_NAME. A report is labelled by that name
 * when the name is unique and equals no label taken from a page name; otherwise its page name less
 * ".html" is used. Page names are reserved in `taken` in input order, so the order of the reports
 * decides which one gets the "-2" suffix.
 */
#include "html/report_names.h"

#include <fcntl.h>
#include <libxml/xmlreader.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

#include "html/xml_documents.h"

namespace fs = std::filesystem;

namespace html {
namespace {

constexpr std::size_t kPageBaseMax = 200;

// Cut at a character boundary of UTF-8 (continuation bytes are 10xxxxxx).
std::string cut_utf8(std::string text, std::size_t most) {
  // Short enough already.
  if (text.size() <= most) return text;
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

struct ReaderFree {
  void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};

#if LIBXML_VERSION >= 21200
// Reader messages are discarded; the full parse later reports its own errors.
void ignore_error(void*, const xmlError*) {}
#else
void ignore_error(void*, xmlErrorPtr) {}
#endif

}  // namespace

std::string page_name(const std::string& report, std::set<std::string>& taken) {
  std::string base = fs::path(report).filename().string();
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

std::string report_name_of(const std::string& file) {
  // O_NONBLOCK keeps a FIFO from blocking the open; the fstat check then gives anything other than
  // a regular file an empty name.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return {};
  }
  std::unique_ptr<xmlTextReader, ReaderFree> reader(xmlReaderForFd(fd, nullptr, nullptr, kReportParseOptions));
  std::string name;
  if (reader) {
    xmlTextReaderSetStructuredErrorHandler(reader.get(), ignore_error, nullptr);
    // The report information is the first child of RUN; a few nodes suffice.
    for (int nodes = 0; nodes < 64 && xmlTextReaderRead(reader.get()) == 1; ++nodes) {
      const int type = xmlTextReaderNodeType(reader.get());
      // A report with a DOCTYPE gives no name; nothing past the declaration is read.
      if (type == XML_READER_TYPE_DOCUMENT_TYPE) break;
      if (type != XML_READER_TYPE_ELEMENT) continue;
      const int depth = xmlTextReaderDepth(reader.get());
      const xmlChar* element = xmlTextReaderConstLocalName(reader.get());
      // A root other than RUN gives no name.
      if (depth == 0 && xmlStrcmp(element, BAD_CAST "RUN") != 0) break;
      if (depth != 1) continue;
      if (xmlStrcmp(element, BAD_CAST "REPORT_INFO") == 0) {
        if (xmlChar* value = xmlTextReaderGetAttribute(reader.get(), BAD_CAST "REPORT_NAME"); value != nullptr) {
          name = reinterpret_cast<const char*>(value);
          xmlFree(value);
        }
      }
      // Only the first element at depth 1 counts: either it is REPORT_INFO or there is no name.
      break;
    }
  }
  // The reader is freed before the descriptor it reads from is closed.
  reader.reset();
  close(fd);
  return name;
}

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
  for (std::size_t index = 0; index < reports.size(); ++index) {
    // Reports with no name, or with a name shared by another report, are labelled by their page
    // name.
    by_page[index] = names[index].empty() || uses[names[index]] > 1;
  }
  // Repeats until nothing changes: switching a report to its page label adds a new page label,
  // which can clash with another report's own name. It stops because by_page only ever goes from
  // false to true. Example: a.req.xml named "b" and an unnamed b.req.xml; b is labelled "b" from
  // its page, so a takes "a".
  for (bool changed = true; changed;) {
    changed = false;
    std::set<std::string> page_labels;
    for (std::size_t index = 0; index < reports.size(); ++index) {
      // size() - 5 removes ".html", which every page name ends with.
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
