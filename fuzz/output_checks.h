#pragma once
// What every file trepgen-html writes must be, whatever it was made from:
// the checks shared by the companion's fuzz targets. A broken property
// aborts with the file and the property, so that libFuzzer keeps the input.
//
// The checks read the files with libxml2 and nlohmann-json, never with the
// companion's own helpers (its UTF-8 validation, escaping or summary
// reader): a check must not share the code it checks.

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <sanitizer/common_interface_defs.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_files.h"
#include "web/libxml_error.h"
#include "web/markup.h"

namespace fuzz {

// No page may be larger than this (web/markup.h promises it as kPageLimit;
// written out here so that a change there is a change of the promise).
inline constexpr std::uint64_t kPageLimit = 4u << 20;

// run.sh closes the targets' standard error; the sanitizers' report
// channel is what libFuzzer keeps open, so the property broken goes there.
[[noreturn]] inline void fail(std::string_view what, std::string_view why) {
  const std::string line = "FAILED: " + std::string(what) + ": " + std::string(why);
  std::fprintf(stderr, "%s\n", line.c_str());
  __sanitizer_report_error_summary(line.c_str());
  std::abort();
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// Returns the offset of the first bad byte, or npos.
inline std::size_t invalid_utf8_at(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  for (std::size_t at = 0; at < n;) {
    const unsigned char c = s[at];
    std::size_t length;
    char32_t least;
    char32_t code;
    if (c < 0x80) {
      ++at;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2, least = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, least = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, least = 0x10000, code = c & 0x07;
    } else {
      return at;
    }
    if (n - at < length) return at;
    for (std::size_t k = 1; k < length; ++k) {
      if ((s[at + k] & 0xC0) != 0x80) return at;
      code = (code << 6) | (s[at + k] & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return at;
    at += length;
  }
  return std::string_view::npos;
}

inline bool valid_utf8(std::string_view bytes) { return invalid_utf8_at(bytes) == std::string_view::npos; }

inline void check_utf8(std::string_view what, std::string_view bytes) {
  if (std::size_t at = invalid_utf8_at(bytes); at != std::string_view::npos)
    fail(what, "not valid UTF-8 at byte " + std::to_string(at));
}

// The code point at `at` of valid UTF-8; `at` moves past it.
inline char32_t next_code_point(std::string_view utf8, std::size_t& at) {
  const auto c = static_cast<unsigned char>(utf8[at]);
  std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  char32_t code = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
  at += length;
  return code;
}

// What HTML's parser takes for an error in its input stream: controls other
// than tab, line feed and carriage return (C0, DEL and C1), and the
// noncharacters (U+FDD0 to U+FDEF, and U+xFFFE and U+xFFFF of every plane).
inline bool forbidden_in_page(char32_t c) {
  if (c < 0x20) return c != '\t' && c != '\n' && c != '\r';
  if (c >= 0x7F && c <= 0x9F) return true;
  if (c >= 0xFDD0 && c <= 0xFDEF) return true;
  return (c & 0xFFFE) == 0xFFFE;
}

inline std::string code_point_name(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// Text that every output takes as it is: valid UTF-8 without any of the
// characters above. Anything else an output may change to fit.
inline bool plain_text(std::string_view text) {
  if (invalid_utf8_at(text) != std::string_view::npos) return false;
  for (std::size_t at = 0; at < text.size();)
    if (forbidden_in_page(next_code_point(text, at))) return false;
  return true;
}

// Valid UTF-8 `text` as the companion makes text from outside fit for its
// outputs: each of the characters above made U+FFFD.
inline std::string made_plain(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    if (forbidden_in_page(next_code_point(text, at))) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(text.substr(start, at - start));
    }
  }
  return out;
}

// Text that a page shows: valid UTF-8 and none of the characters above.
inline void check_page_text(std::string_view what, std::string_view bytes) {
  check_utf8(what, bytes);
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t start = at;
    const char32_t c = next_code_point(bytes, at);
    if (forbidden_in_page(c)) fail(what, "holds " + code_point_name(c) + " at byte " + std::to_string(start));
  }
}

// libxml2's errors while one of the checks parses; warnings are not kept.
class LibxmlErrors {
 public:
  LibxmlErrors() { xmlSetStructuredErrorFunc(this, &LibxmlErrors::keep); }
  ~LibxmlErrors() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
  LibxmlErrors(const LibxmlErrors&) = delete;
  LibxmlErrors& operator=(const LibxmlErrors&) = delete;

  struct Error {
    int code;
    int line;
    std::string message, name;
  };
  std::vector<Error> errors;

 private:
  static void keep(void* self, html::LibxmlError error) {
    if (error == nullptr || error->level < XML_ERR_ERROR) return;
    std::string message = error->message != nullptr ? error->message : "";
    while (!message.empty() && message.back() == '\n') message.pop_back();
    static_cast<LibxmlErrors*>(self)->errors.push_back(
        {error->code, error->line, message, error->str1 != nullptr ? error->str1 : ""});
  }
};

// The elements HTML has gained since the HTML 4 that libxml2's parser knows:
// the one error it may report of a page.
inline bool html5_element(std::string_view name) {
  static const std::set<std::string_view> names = {
      "article", "aside",  "audio",   "bdi",    "canvas",     "data",   "datalist", "details", "dialog",
      "figcaption", "figure", "footer", "header", "hgroup", "main", "mark", "meter", "nav", "output",
      "picture", "progress", "rp", "rt", "ruby", "search", "section", "slot", "source", "summary",
      "template", "time", "track", "video", "wbr"};
  return names.contains(name);
}

inline std::string attribute_of(xmlNodePtr node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

// One page as a browser would take it: its ids and the links it makes.
struct Page {
  std::set<std::string> ids;
  std::vector<std::string> links;  // href of <a> and <link>
};

inline void gather(xmlNodePtr node, const std::string& what, Page& page) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (xmlHasProp(node, reinterpret_cast<const xmlChar*>("id")) != nullptr) {
      std::string id = attribute_of(node, "id");
      if (id.empty()) fail(what, "an empty id");
      if (id.find_first_of(" \t\n\f\r") != std::string::npos) fail(what, "the id \"" + id + "\" holds white space");
      if (!page.ids.insert(id).second) fail(what, "the id \"" + id + "\" is given twice");
    }
    std::string_view name = reinterpret_cast<const char*>(node->name);
    if ((name == "a" || name == "link") && xmlHasProp(node, reinterpret_cast<const xmlChar*>("href")) != nullptr)
      page.links.push_back(attribute_of(node, "href"));
    gather(node->children, what, page);
  }
}

// A page: at most kPageLimit bytes, text a page may show, and a document
// that libxml2's HTML parser reads without an error other than not knowing
// HTML5's elements; ids unique and free of white space, as HTML wants them.
inline Page check_page(const std::string& what, std::string_view bytes) {
  if (bytes.size() > kPageLimit) fail(what, "larger than 4 MiB (" + std::to_string(bytes.size()) + " bytes)");
  check_page_text(what, bytes);
  if (!bytes.starts_with("<!DOCTYPE html>")) fail(what, "does not start with <!DOCTYPE html>");
  Page page;
  LibxmlErrors errors;
  htmlDocPtr document = htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "page.html", "UTF-8",
                                       HTML_PARSE_NONET);
  if (document == nullptr) fail(what, "not read by the HTML parser");
  for (const LibxmlErrors::Error& error : errors.errors) {
    if (error.code == XML_HTML_UNKNOWN_TAG && html5_element(error.name)) continue;
    xmlFreeDoc(document);
    fail(what, "HTML parser: line " + std::to_string(error.line) + ": " + error.message);
  }
  gather(xmlDocGetRootElement(document), what, page);
  xmlFreeDoc(document);
  return page;
}

// Well-formed XML, read the way a JUnit consumer reads it (no network, no
// entity substitution), in valid UTF-8. The caller frees the document.
inline xmlDocPtr check_xml(const std::string& what, std::string_view bytes) {
  check_utf8(what, bytes);
  LibxmlErrors errors;
  xmlDocPtr document =
      xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "file.xml", nullptr, XML_PARSE_NONET);
  if (document == nullptr || !errors.errors.empty()) {
    std::string why = errors.errors.empty() ? "not read" : "line " + std::to_string(errors.errors[0].line) + ": " +
                                                               errors.errors[0].message;
    xmlFreeDoc(document);
    fail(what, "not well-formed XML: " + why);
  }
  return document;
}

// Valid JSON in valid UTF-8.
inline nlohmann::json check_json(const std::string& what, std::string_view bytes) {
  check_utf8(what, bytes);
  try {
    return nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::exception& error) {
    fail(what, std::string("not valid JSON: ") + error.what());
  }
}

// CSV as RFC 4180 has it, in valid UTF-8: records ended by CRLF (the last
// may end the file instead), fields quoted when they hold a comma, a quote
// or a line break, every record as many fields as the first. Returns the
// records.
inline std::vector<std::vector<std::string>> check_csv(const std::string& what, std::string_view bytes) {
  check_utf8(what, bytes);
  std::vector<std::vector<std::string>> records;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::vector<std::string> record;
    for (;;) {
      std::string field;
      if (at < bytes.size() && bytes[at] == '"') {
        for (++at;; ++at) {
          if (at == bytes.size()) fail(what, "a quoted field that never ends");
          if (bytes[at] == '"') {
            if (at + 1 < bytes.size() && bytes[at + 1] == '"') {
              field += '"';
              ++at;
              continue;
            }
            ++at;
            break;
          }
          field += bytes[at];
        }
      } else {
        for (; at < bytes.size() && bytes[at] != ',' && bytes[at] != '\r' && bytes[at] != '\n'; ++at) {
          if (bytes[at] == '"') fail(what, "a quote in a field that is not quoted");
          field += bytes[at];
        }
      }
      record.push_back(std::move(field));
      if (at < bytes.size() && bytes[at] == ',') {
        ++at;
        continue;
      }
      if (at == bytes.size()) break;
      if (bytes.substr(at, 2) != "\r\n")
        fail(what, "a field followed by neither a comma nor CRLF at byte " + std::to_string(at));
      at += 2;
      break;
    }
    if (!records.empty() && record.size() != records[0].size())
      fail(what, "a record of " + std::to_string(record.size()) + " fields under a header of " +
                     std::to_string(records[0].size()));
    records.push_back(std::move(record));
  }
  return records;
}

// The pages under `root` (every *.html, checked) and every file there, by
// their paths from root.
struct Site {
  std::map<std::string, Page> pages;
  std::set<std::string> files;
};

inline Site check_pages(const std::string& root) {
  namespace fs = std::filesystem;
  Site site;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string path = entry.path().lexically_relative(root).generic_string();
    site.files.insert(path);
    if (entry.path().extension() == ".html") site.pages.emplace(path, check_page(path, read_file(entry.path())));
  }
  return site;
}

inline int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX made the byte it stands for; false on a '%' that escapes nothing.
inline bool percent_decoded(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') {
      out += text[at];
    } else if (at + 2 < text.size() && hex_digit(text[at + 1]) >= 0 && hex_digit(text[at + 2]) >= 0) {
      out += static_cast<char>(hex_digit(text[at + 1]) * 16 + hex_digit(text[at + 2]));
      at += 2;
    } else {
      return false;
    }
  }
  return true;
}

// A character that a URL's path may hold as it is (RFC 3986 pchar and '/').
inline bool path_character(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~!$&'()*+,;=:@/%").find(c) != std::string_view::npos;
}

// The path of a file from root as a link leads to it; ".." first when it
// leaves root, "" for root itself.
inline std::string file_of(const std::string& path) {
  std::string normal = std::filesystem::path(path).lexically_normal().generic_string();
  while (normal.ends_with('/')) normal.pop_back();
  return normal == "." ? "" : normal;
}

// Every link of every page leads to a page, a file beside them or an id:
// a relative path made of characters a URL path holds, escaped once, that
// names one of `outside` (pages elsewhere, by their paths from root, with
// the fragments that lead into them), a file written under root, or one of
// `beside` (files the companion writes in other steps; no fragment). A
// fragment into a page of the site names one of its ids.
inline void check_links(const Site& site, const std::set<std::string>& beside,
                        const std::map<std::string, std::set<std::string>>& outside) {
  for (const auto& [from, page] : site.pages) {
    const std::string directory = std::filesystem::path(from).parent_path().generic_string();
    for (const std::string& link : page.links) {
      const std::string what = from + ": the link \"" + link + "\"";
      const std::size_t hash = link.find('#');
      const std::string_view path = std::string_view(link).substr(0, hash);
      const std::string fragment = hash == std::string::npos ? "" : link.substr(hash + 1);
      if (hash != std::string::npos && fragment.empty()) fail(what, "an empty fragment");
      for (char c : path)
        if (!path_character(c)) fail(what, "a character a URL path does not hold as it is");
      const std::size_t colon = path.find(':');
      if (colon != std::string_view::npos && path.substr(0, colon).find('/') == std::string_view::npos)
        fail(what, "leaves the pages (a scheme, or a ':' left unescaped in a relative path)");
      if (path.starts_with('/')) fail(what, "an absolute path");
      std::string decoded;
      if (!percent_decoded(path, decoded)) fail(what, "a '%' that escapes nothing");
      const std::string named = path.empty() ? "" : file_of(directory.empty() ? decoded : directory + "/" + decoded);
      if (auto other = outside.find(named);
          other != outside.end() && (fragment.empty() || other->second.contains(fragment)))
        continue;
      const std::string target = path.empty() ? from : named;
      if (auto found = site.pages.find(target); found != site.pages.end()) {
        std::string fragment_decoded;
        if (fragment.empty() || found->second.ids.contains(fragment) ||
            (percent_decoded(fragment, fragment_decoded) && found->second.ids.contains(fragment_decoded)))
          continue;
        fail(what, "a fragment that " + target + " has no id for");
      }
      if (site.files.contains(target) || beside.contains(target)) {
        if (!fragment.empty()) fail(what, "a fragment into a file that is not a page of the site");
        continue;
      }
      if (outside.contains(named)) fail(what, "a fragment that the page " + named + " is not known to have");
      fail(what, "leads to " + target + ", which is no file written and no page named");
    }
  }
}

// The id a report page gives a requirement's entry, as the parsed page
// holds it. Which id that is belongs to the pages and the index together,
// so it is asked of the companion's markup; what is checked is that links
// and entries agree on it.
inline std::string requirement_id(std::string_view name) {
  std::string markup;
  html::append_requirement_id(markup, name);
  std::string id;
  for (std::size_t at = 0; at < markup.size(); ++at) {
    bool replaced = false;
    for (auto [entity, c] : {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}) {
      if (markup.compare(at, std::strlen(entity), entity) == 0) {
        id += c;
        at += std::strlen(entity) - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) id += markup[at];
  }
  return id;
}

}  // namespace fuzz
