#pragma once
// Whether a report can be read by anything: a real XML parser must accept
// it, and it must hold valid UTF-8 and no NUL byte (which some parsers take
// for the end of the document).

#include <filesystem>
#include <string>

// Empty when the file is a readable report; otherwise what is wrong.
std::string report_problem(const std::filesystem::path& report);
