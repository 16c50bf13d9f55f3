#pragma once
// Element and attribute names made from input texts (header-file keys): a
// name that is not an XML name would make the whole report unreadable, and
// a repeated attribute name would too.

#include <string>
#include <string_view>
#include <unordered_set>

// Valid UTF-8 made an XML 1.0 (fifth edition) name: every character that is
// not a NameChar, and ':', becomes '_'; a name that cannot start as it does
// gets a leading '_'; an empty name becomes "_". Valid names are unchanged.
std::string xml_name(std::string_view utf8);

// The names already written in one element.
class XmlNameSet {
 public:
  // `name` itself when it is new to the element, else the first free one of
  // name_2, name_3, ...; the result is then taken.
  std::string take(std::string name);
  void clear() { names_.clear(); }

 private:
  std::unordered_set<std::string> names_;
};
