#pragma once
// A project's list of requirements, read from a CSV table or a ReqIF
// document, so that the requirements that no test covers can be named.
// Every file is treated as hostile: nothing outside it is ever loaded and a
// bad one costs one line of message.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace html {

struct ListedRequirement {
  std::string id;     // as written in the list (UTF-8, trimmed)
  std::string key;    // the matching key: normalize_requirement_name(id)
  std::string title;  // may be empty
  std::string where;  // "line 12" for CSV, the SPEC-OBJECT's IDENTIFIER for ReqIF: for messages
};

struct RequirementList {
  std::vector<ListedRequirement> requirements;  // in list order, each key once
  // e.g. "FILE:line 9: duplicate requirement REQ_1 (first at line 3), kept
  // once": the first ten, then one that counts the others.
  std::vector<std::string> warnings;
};

// A list holds at most this many requirements: a project's list has a few
// thousand; what is far larger is a mistake or an attack, refused before it
// takes the machine's memory.
inline constexpr std::size_t kMostRequirements = 200000;

// Reads FILE by its name: ".reqif" is ReqIF, ".reqifz" a zip archive whose
// .reqif members are read in archive order, anything else CSV.
//
// `column` names where the identifier is: the CSV column (case-insensitive;
// empty means the column "id") or the LONG-NAME of the ReqIF attribute
// (exact; empty means "ReqIF.ForeignID", and a SPEC-OBJECT without it is
// known by its IDENTIFIER). The title is the CSV column "title" (else
// "text"), or the ReqIF attribute ReqIF.Name (else ReqIF.ChapterName).
//
// On failure returns std::nullopt and sets `error` to one line that names
// the file and the line or element, e.g. "reqs.csv:1: no column named id".
std::optional<RequirementList> read_requirement_list(const std::string& file, const std::string& column,
                                                     std::string& error);

// The matching rule: blanks (space, tab) trimmed at both ends, then
// upper-cased by full Unicode rules ("ß" becomes "SS"); UTF-8 in and out.
std::string normalize_requirement_name(std::string_view utf8);

}  // namespace html
