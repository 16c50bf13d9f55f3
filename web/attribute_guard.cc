/*
 * Counts the attributes of each start tag with a small state machine: every '=' outside a quoted
 * value is one attribute, and comments, CDATA, processing instructions, declarations and end tags
 * are skipped whole. All state lives in the members, so a construct may be cut at any byte between
 * two calls and the outcome and line are the same as for one call.
 */
#include "web/attribute_guard.h"

#include <algorithm>
#include <cstring>

#include "web/messages.h"

namespace html {

// Fills the text with kMostAttributes itself, so the message always names the limit the guard
// applies.
std::string too_many_attributes() {
  //: %1 is how many attributes an element may have.
  return fill(translate("messages", "an element with more than %1 attributes: refused"),
              {std::to_string(AttributeGuard::kMostAttributes)});
}

bool AttributeGuard::scan(std::string_view chunk) {
  const char* const begin = chunk.data();
  const char* const end = begin + chunk.size();
  const char* at = begin;
  // Counts only the newlines before the byte that went over the limit, so line() names the line of
  // the offending '=' and not the chunk's end.
  auto fail = [&] {
    line_ += std::count(begin, at, '\n');
    return false;
  };
  while (at < end) {
    switch (state_) {
      case State::kText: {
        const void* open = std::memchr(at, '<', static_cast<std::size_t>(end - at));
        if (open == nullptr) {
          at = end;
          break;
        }
        at = static_cast<const char*>(open) + 1;
        state_ = State::kOpen;
        break;
      }
      case State::kOpen:
        // The byte after '<' picks the construct; any other byte is the first of an element name
        // and starts a fresh count.
        if (*at == '!') {
          state_ = State::kBang;
          bang_.clear();
        } else if (*at == '?') {
          state_ = State::kInstruction;
          matched_ = 0;
        } else if (*at == '/') {
          state_ = State::kEndTag;
        } else {
          state_ = State::kStartTag;
          attributes_ = 0;
        }
        ++at;
        break;
      case State::kBang:
        bang_ += *at++;
        // bang_ grows a byte per pass; while it is still a prefix of either opener nothing
        // changes, and once it is neither the rest is a declaration, so "<!>" goes straight back
        // to text.
        if (bang_ == "--") {
          state_ = State::kComment;
          matched_ = 0;
        } else if (bang_ == "[CDATA[") {
          state_ = State::kCData;
          matched_ = 0;
        } else if (!std::string_view("--").starts_with(bang_) && !std::string_view("[CDATA[").starts_with(bang_)) {
          // A declaration (a DOCTYPE, which the parser refuses anyway).
          state_ = State::kDeclaration;
          if (bang_.back() == '>') state_ = State::kText;
        }
        break;
      case State::kComment:
      case State::kCData: {
        const char mark = state_ == State::kComment ? '-' : ']';
        const char c = *at++;
        if (c == mark) {
          // Marks in a row are capped at 2, so "--->" still closes (the third dash keeps 2, then
          // '>' ends it), while "-- >" is reset by the space.
          matched_ = std::min(matched_ + 1, 2);
        } else {
          if (c == '>' && matched_ == 2) state_ = State::kText;
          matched_ = 0;
        }
        break;
      }
      case State::kInstruction: {
        const char c = *at++;
        if (c == '>' && matched_ == 1) state_ = State::kText;
        matched_ = c == '?' ? 1 : 0;
        break;
      }
      case State::kDeclaration:
      case State::kEndTag: {
        const void* close = std::memchr(at, '>', static_cast<std::size_t>(end - at));
        at = close == nullptr ? end : static_cast<const char*>(close) + 1;
        if (close != nullptr) state_ = State::kText;
        break;
      }
      case State::kStartTag: {
        const char* stop = std::find_if(at, end, [](char c) { return c == '=' || c == '"' || c == '\'' || c == '>'; });
        at = stop;
        if (at == end) break;
        const char c = *at++;
        // The check comes after the increment, so exactly kMostAttributes attributes pass and one
        // more fails.
        if (c == '=') {
          if (++attributes_ > kMostAttributes) return fail();
        } else if (c == '>') {
          state_ = State::kText;
        } else {
          quote_ = c;
          state_ = State::kQuoted;
        }
        break;
      }
      case State::kQuoted: {
        const void* close = std::memchr(at, quote_, static_cast<std::size_t>(end - at));
        at = close == nullptr ? end : static_cast<const char*>(close) + 1;
        if (close != nullptr) state_ = State::kStartTag;
        break;
      }
    }
  }
  line_ += std::count(begin, end, '\n');
  return true;
}

}  // namespace html
