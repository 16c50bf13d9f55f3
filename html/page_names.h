#pragma once
// A report's page name: its file name less ".req.xml" or ".xml", cut to at
// most 200 bytes at a UTF-8 boundary, made unique in the run with "-2",
// "-3"..., and ".html".

#include <set>
#include <string>

namespace html {

std::string page_name(const std::string& report, std::set<std::string>& taken);

}  // namespace html
