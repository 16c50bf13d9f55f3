#include "requirements/reqif_reader.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "web/attribute_guard.h"
#include "web/libxml_error.h"
#include "web/messages.h"
#include "web/valid_text.h"

namespace html {
namespace {

// No DTD is read, no entity is substituted and nothing is fetched; the
// parser's size and depth limits stay in force (no XML_PARSE_HUGE).
constexpr int parse_options = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_BIG_LINES;

constexpr std::string_view title_names[] = {"ReqIF.Name", "ReqIF.ChapterName"};

struct ReaderFree {
  void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};

// The first error of the parse; warnings do not stop a document.
void record_error(void* argument, LibxmlError error) {
  auto* found = static_cast<ReqifError*>(argument);
  if (error == nullptr || error->level < XML_ERR_ERROR || !found->message.empty()) return;
  found->line = error->line;
  // The parser's message may quote the document, cut inside a character.
  found->message = error->message != nullptr ? cut_text(valid_text(error->message))
                                             : translate("messages", "not well-formed");
  while (!found->message.empty() && (found->message.back() == '\n' || found->message.back() == ' '))
    found->message.pop_back();
}

std::string_view as_view(const xmlChar* text) {
  return text != nullptr ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

std::string attribute(xmlTextReader* reader, const char* name) {
  xmlChar* value = xmlTextReaderGetAttribute(reader, BAD_CAST name);
  std::string result(as_view(value));
  xmlFree(value);
  return result;
}

// The parser reads ahead of the node the reader stands on, so a node's line
// is taken from the node itself.
int node_line(xmlTextReader* reader) {
  xmlNode* node = xmlTextReaderCurrentNode(reader);
  long line = node != nullptr ? xmlGetLineNo(node) : -1;
  return line > 0 ? static_cast<int>(line) : xmlTextReaderGetParserLineNumber(reader);
}

// Where a DOCTYPE stands in the prolog, else 0. Looking before libxml2 does
// means its internal subset, where entities are declared, is never parsed;
// in an encoding this does not read (UTF-16) the reader still meets the
// DOCTYPE node.
int prolog_doctype_line(std::string_view bytes) {
  std::size_t at = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  auto line_at = [&](std::size_t offset) {
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
  };
  for (;;) {
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n'))
      ++at;
    std::string_view rest = bytes.substr(at);
    std::size_t end;
    if (rest.starts_with("<?")) {
      end = rest.find("?>");
    } else if (rest.starts_with("<!--")) {
      end = rest.find("-->");
    } else {
      return rest.starts_with("<!DOCTYPE") ? line_at(at) : 0;
    }
    if (end == std::string_view::npos) return 0;
    at += end + 2;
  }
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string trimmed(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// XHTML is read for its words: elements that break the flow of text become
// a space, and every run of white space one space.
std::string flowed(std::string_view text) {
  std::string out;
  bool pending_space = false;
  for (char c : text) {
    if (is_space(c)) {
      pending_space = !out.empty();
    } else {
      if (pending_space) out += ' ';
      pending_space = false;
      out += c;
    }
  }
  return out;
}

bool breaks_text(std::string_view xhtml_element) {
  static const std::unordered_set<std::string_view> breaking = {
      "address", "blockquote", "br", "dd", "div", "dl", "dt", "h1", "h2", "h3", "h4", "h5", "h6",
      "hr",      "li",         "ol", "p",  "pre", "table", "td", "th", "tr", "ul", "caption", "object"};
  return breaking.contains(xhtml_element);
}

// What is collected while the document streams by; definitions are
// resolved only at the end, so their place in the file does not matter.
struct Collected {
  struct Value {
    std::string definition;
    std::string text;
  };
  struct Object {
    std::string identifier;
    int line = 0;
    std::vector<Value> values;
  };
  std::unordered_map<std::string, std::string> long_names;  // definition IDENTIFIER -> LONG-NAME
  std::vector<std::string> long_name_order;
  std::vector<Object> objects;
};

class Walker {
 public:
  explicit Walker(xmlTextReader* reader) : reader_(reader) {}

  void start(std::string_view name) {
    std::string_view parent = stack_.empty() ? std::string_view() : std::string_view(stack_.back());
    std::string_view grandparent =
        stack_.size() < 2 ? std::string_view() : std::string_view(stack_[stack_.size() - 2]);
    if (in_xhtml_) {
      if (breaks_text(name)) value_.text += ' ';
    } else if (parent == "SPEC-ATTRIBUTES" && name.starts_with("ATTRIBUTE-DEFINITION-")) {
      define();
    } else if (parent == "SPEC-OBJECTS" && name == "SPEC-OBJECT") {
      in_object_ = true;
      object_ = {attribute(reader_, "IDENTIFIER"), node_line(reader_), {}};
    } else if (in_object_ && parent == "VALUES" && grandparent == "SPEC-OBJECT" &&
               name.starts_with("ATTRIBUTE-VALUE-")) {
      in_value_ = true;
      value_element_ = name;
      value_ = {};
      value_.text = attribute(reader_, "THE-VALUE");
    } else if (in_value_ && parent == value_element_ && name == "THE-VALUE") {
      in_xhtml_ = true;
      xhtml_depth_ = stack_.size();
    } else if (in_value_ && parent == "DEFINITION" && name.starts_with("ATTRIBUTE-DEFINITION-") &&
               name.ends_with("-REF")) {
      in_reference_ = true;
    }
    stack_.emplace_back(name);
  }

  void text(std::string_view content) {
    if (in_xhtml_) {
      value_.text += content;
    } else if (in_reference_) {
      value_.definition += content;
    }
  }

  void end() {
    if (stack_.empty()) return;
    std::string name = std::move(stack_.back());
    stack_.pop_back();
    if (in_xhtml_) {
      if (stack_.size() == xhtml_depth_) {
        in_xhtml_ = false;
        value_.text = flowed(value_.text);
      } else if (breaks_text(name)) {
        value_.text += ' ';
      }
    } else if (in_reference_) {
      in_reference_ = false;
      value_.definition = trimmed(value_.definition);
    } else if (in_value_ && name == value_element_) {
      in_value_ = false;
      if (!value_.definition.empty()) object_.values.push_back(std::move(value_));
    } else if (in_object_ && name == "SPEC-OBJECT") {
      in_object_ = false;
      collected_.objects.push_back(std::move(object_));
    }
  }

  Collected& collected() { return collected_; }

 private:
  void define() {
    std::string identifier = attribute(reader_, "IDENTIFIER");
    std::string long_name = attribute(reader_, "LONG-NAME");
    if (identifier.empty()) return;
    collected_.long_names.emplace(identifier, long_name);
    if (!long_name.empty() && seen_long_names_.insert(long_name).second)
      collected_.long_name_order.push_back(long_name);
  }

  xmlTextReader* reader_;
  std::vector<std::string> stack_;
  bool in_object_ = false, in_value_ = false, in_xhtml_ = false, in_reference_ = false;
  std::size_t xhtml_depth_ = 0;
  std::string value_element_;
  Collected::Object object_;
  Collected::Value value_;
  Collected collected_;
  std::unordered_set<std::string> seen_long_names_;
};

}  // namespace

std::optional<ReqifDocument> parse_reqif(std::string_view bytes, const std::string& long_name, ReqifError& error) {
  error = {};
  if (bytes.empty()) {
    error.message = translate("messages", "empty file");
    return std::nullopt;
  }
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error.message = translate("messages", "too large to be read");
    return std::nullopt;
  }
  if (int line = prolog_doctype_line(bytes); line != 0) {
    error = {line, translate("messages", "DTD and entity declarations are not accepted")};
    return std::nullopt;
  }
  // What libxml2 would print by itself is said once, with the list's name.
  quiet_libxml();
  if (AttributeGuard guard; !guard.scan(bytes)) {
    error = {static_cast<int>(std::min<std::int64_t>(guard.line(), INT_MAX)), too_many_attributes()};
    return std::nullopt;
  }
  std::unique_ptr<xmlTextReader, ReaderFree> reader(
      xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, parse_options));
  if (!reader) {
    error.message = translate("messages", "cannot be parsed (out of memory)");
    return std::nullopt;
  }
  // The handler belongs to this reader alone: nothing global is changed.
  xmlTextReaderSetStructuredErrorHandler(reader.get(), record_error, &error);

  Walker walker(reader.get());
  bool root_seen = false;
  int status;
  for (;;) {
    status = xmlTextReaderRead(reader.get());
    if (status != 1) break;
    int type = xmlTextReaderNodeType(reader.get());
    if (type == XML_READER_TYPE_DOCUMENT_TYPE) {
      // Entity declarations are the way to amplify or to reach outside the
      // file; ReqIF needs none, so a DOCTYPE is refused before any use.
      error = {xmlTextReaderGetParserLineNumber(reader.get()),
               translate("messages", "DTD and entity declarations are not accepted")};
      return std::nullopt;
    }
    if (!error.message.empty()) break;
    if (type == XML_READER_TYPE_ELEMENT) {
      std::string_view name = as_view(xmlTextReaderConstLocalName(reader.get()));
      if (!root_seen) {
        root_seen = true;
        if (name != "REQ-IF") {
          //: %1 is the element the document starts with.
          error = {node_line(reader.get()),
                   fill(translate("messages",
                                  "not a ReqIF document (its root element is %1, not REQ-IF)"),
                        {name})};
          return std::nullopt;
        }
      }
      walker.start(name);
      if (xmlTextReaderIsEmptyElement(reader.get()) == 1) walker.end();
    } else if (type == XML_READER_TYPE_END_ELEMENT) {
      walker.end();
    } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
               type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE || type == XML_READER_TYPE_WHITESPACE) {
      walker.text(as_view(xmlTextReaderConstValue(reader.get())));
    }
  }
  if (!error.message.empty() || status != 0) {
    if (error.message.empty()) {
      error = {xmlTextReaderGetParserLineNumber(reader.get()),
               translate("messages", "not well-formed")};
    }
    error.message = fill(translate("messages", "not well-formed: %1"), {error.message});
    return std::nullopt;
  }
  if (!root_seen) {
    error.message = fill(translate("messages", "not well-formed: %1"),
                         {translate("messages", "no root element")});
    return std::nullopt;
  }

  Collected& collected = walker.collected();
  ReqifDocument document;
  document.long_names = std::move(collected.long_name_order);
  for (const auto& [identifier, name] : collected.long_names)
    if (name == long_name) document.column_defined = true;

  for (Collected::Object& object : collected.objects) {
    std::string id, title;
    std::size_t title_rank = std::size(title_names);
    for (const Collected::Value& value : object.values) {
      auto definition = collected.long_names.find(value.definition);
      if (definition == collected.long_names.end()) continue;
      const std::string& name = definition->second;
      if (name == long_name && id.empty()) id = trimmed(value.text);
      for (std::size_t rank = 0; rank < title_rank; ++rank) {
        if (name == title_names[rank] && !trimmed(value.text).empty()) {
          title = trimmed(value.text);
          title_rank = rank;
        }
      }
    }
    std::string where = object.identifier.empty()
                            ? fill(translate("messages", "line %1"), {std::to_string(object.line)})
                            : object.identifier;
    if (id.empty()) id = trimmed(object.identifier);
    if (id.empty()) {
      document.unidentified.push_back(std::move(where));
      continue;
    }
    document.objects.push_back({std::move(id), std::move(title), std::move(where)});
  }
  return document;
}

}  // namespace html
