#pragma once
// The page that stands in place of a report that could not be read, so
// that a page made from an earlier, readable version of it never stays
// behind under its name.

#include <string>

namespace html {

std::string unreadable_page(const std::string& file, const std::string& reason);

}  // namespace html
