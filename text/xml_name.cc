/*
 * Makes XML names from valid UTF-8 and keeps them unique within an element. xml_name walks code
 * points, copies each name character's bytes and writes one '_' for any other character, however
 * many bytes it has. Only after that is the first character checked. XmlNameSet remembers each
 * name it hands out until clear().
 */
#include "text/xml_name.h"

#include "text/utf8.h"

namespace {

bool is_name_start_char(char32_t c) {
  return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
         (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0xEFFFF);
}

// ':' is a name character to XML, but a namespace prefix to every parser
// that reads the report; it is not kept.
bool is_name_char(char32_t c) {
  return is_name_start_char(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') ||
         c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

}  // namespace

std::string xml_name(std::string_view utf8) {
  std::string name;
  name.reserve(utf8.size() + 1);
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t start = at;
    char32_t c = utf8_next(utf8, at);
    if (is_name_char(c))
      name.append(utf8.substr(start, at - start));
    else
      name += '_';
  }
  std::size_t first = 0;
  // An empty result gets '_' without reaching utf8_next. A '_' from replacement already counts as
  // a start, so "#X" stays "_X".
  if (name.empty() || !is_name_start_char(utf8_next(name, first))) name.insert(0, 1, '_');
  return name;
}

std::string XmlNameSet::take(std::string name) {
  if (names_.insert(name).second) return name;
  // Suffixes count from 2. A name that already ends in one gets another, so taking "HOST_2" when
  // it is already taken yields "HOST_2_2".
  for (int suffix = 2;; ++suffix) {
    std::string candidate = name + "_" + std::to_string(suffix);
    if (names_.insert(candidate).second) return candidate;
  }
}
