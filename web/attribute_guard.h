#pragma once
// XML as it streams past, scanned for elements that carry more attributes
// than any document of ours has: libxml2 checks an element's attributes
// for duplicates pair by pair, so 200,000 attributes on one element cost it
// seconds, and hostile reports and lists may hold that many. The scan runs
// ahead of the parser, a chunk at a time, and stops the document at such
// an element before the parser sees it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace html {

// "an element with more than N attributes: refused"
std::string too_many_attributes();

class AttributeGuard {
 public:
  // A report has a handful of attributes per element, a header file's
  // environment some dozens; this is far beyond both.
  static constexpr std::size_t kMostAttributes = 10000;

  // False when `chunk`, the next bytes of the document, holds a start tag
  // with more than kMostAttributes attributes; line() then says where.
  bool scan(std::string_view chunk);
  std::int64_t line() const { return line_; }

 private:
  enum class State { kText, kOpen, kBang, kComment, kCData, kDeclaration, kInstruction, kEndTag, kStartTag, kQuoted };
  State state_ = State::kText;
  char quote_ = 0;
  int matched_ = 0;        // how much of a terminator ("-->", "]]>", "?>") was seen
  std::string bang_;       // what follows "<!", until it tells a comment from CDATA
  std::size_t attributes_ = 0;
  std::int64_t line_ = 1;
};

}  // namespace html
