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
  // Bytes that stay as they are go out in runs, not one by one.
  std::size_t run = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    const unsigned char byte_class = class_of(c);
    if (byte_class == kPlain) continue;
    if (byte_class == kHigh) {
      // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
      if (static_cast<unsigned char>(c) != 0xEF || i + 2 >= utf8.size() ||
          static_cast<unsigned char>(utf8[i + 1]) != 0xBF ||
          (static_cast<unsigned char>(utf8[i + 2]) & 0xFE) != 0xBE)
        continue;
      out.append(utf8.substr(run, i - run));
      out += kReplacement;
      i += 2;
      run = i + 1;
      continue;
    }
    out.append(utf8.substr(run, i - run));
    if (byte_class == kForbidden)
      out += kReplacement;
    else
      out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&quot;";
    run = i + 1;
  }
  out.append(utf8.substr(run));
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
