#pragma once
// ReqIF documents (the OMG Requirements Interchange Format) read as a stream
// with libxml2's text reader: each SPEC-OBJECT with the values of its
// attributes, named by the LONG-NAME of their definitions. A document with
// a DOCTYPE is refused and nothing outside the bytes given is ever loaded.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace html {

struct ReqifObject {
  std::string id;     // trimmed; the IDENTIFIER when the chosen attribute is absent or blank
  std::string title;  // ReqIF.Name, else ReqIF.ChapterName, else empty
  std::string where;  // the IDENTIFIER, else "line N" where the SPEC-OBJECT starts
};

struct ReqifDocument {
  std::vector<ReqifObject> objects;  // in document order; those with no identifier at all are left out
  std::vector<std::string> unidentified;  // "line N" of each SPEC-OBJECT left out
  bool column_defined = false;       // some attribute definition has the LONG-NAME asked for
  std::vector<std::string> long_names;  // of every attribute definition, in document order, once each
};

struct ReqifError {
  int line = 0;  // 0 when the fault is not at one place
  std::string message;
};

// The SPEC-OBJECTs of one document in memory. `long_name` chooses the
// attribute that gives the identifier (compared exactly).
std::optional<ReqifDocument> parse_reqif(std::string_view bytes, const std::string& long_name, ReqifError& error);

}  // namespace html
