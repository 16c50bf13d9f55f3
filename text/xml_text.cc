#include "text/xml_text.h"

#include <array>

namespace {

// Bit flags, so that one OR over a text tells what it needs.
enum ByteClass : unsigned char { kPlain = 0, kEntity = 1, kForbidden = 2, kHigh = 4 };

constexpr std::array<unsigned char, 256> kClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (int byte = 0; byte < 0x20; ++byte) classes[byte] = kForbidden;
  classes['\t'] = classes['\n'] = classes['\r'] = kPlain;
  classes['&'] = classes['<'] = classes['>'] = classes['"'] = kEntity;
  for (int byte = 0x80; byte < 0x100; ++byte) classes[byte] = kHigh;
  return classes;
}();

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

unsigned char class_of(char c) { return kClasses[static_cast<unsigned char>(c)]; }

unsigned char classes_in(std::string_view text) {
  unsigned char any = 0;
  for (char c : text) any |= class_of(c);
  return any;
}

}  // namespace

void xml_text_append(std::string_view utf8, std::string& out) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    char c = utf8[i];
    switch (class_of(c)) {
      case kPlain: out += c; break;
      case kForbidden: out += kReplacement; break;
      case kEntity:
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&quot;";
        break;
      case kHigh:
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
        if (static_cast<unsigned char>(c) == 0xEF && utf8.substr(i + 1, 1) == "\xBF" &&
            i + 2 < utf8.size() && (static_cast<unsigned char>(utf8[i + 2]) & 0xFE) == 0xBE) {
          out += kReplacement;
          i += 2;
        } else {
          out += c;
        }
        break;
    }
  }
}

void xml_input_text_append(std::string_view bytes, TextSource source, std::string& out) {
  const unsigned char classes = classes_in(bytes);
  // Plain ASCII, the common case, needs neither conversion nor escaping.
  if (classes == kPlain) {
    out.append(bytes);
    return;
  }
  if ((classes & kHigh) == 0) {
    xml_text_append(bytes, out);
    return;
  }
  std::string converted;
  input_text_append(bytes, source, converted);
  xml_text_append(converted, out);
}
