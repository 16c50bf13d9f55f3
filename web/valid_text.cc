/*
 * is_valid_text jumps over runs of printable ASCII, and checks the other bytes as whole UTF-8
 * sequences with an allowed code point. valid_text returns valid text unchanged. Otherwise it puts
 * kReplacement in place of each invalid byte and each disallowed character. cut_text shortens text
 * without splitting a sequence. fingerprint gives 16 lowercase hex digits.
 */
#include "web/valid_text.h"

#include <cstdint>

#include "text/utf8.h"
#include "web/plain_bytes.h"

namespace html {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Of the controls, only tab, newline and carriage return pass. The last check rejects any code
// point ending in FFFE or FFFF in every plane, such as 0x1FFFE.
bool allowed(char32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
  if (c >= 0x7F && c <= 0x9F) return false;
  if (c >= 0xFDD0 && c <= 0xFDEF) return false;
  return (c & 0xFFFE) != 0xFFFE;
}

// The length of the valid UTF-8 sequence at `at`, or 0.
std::size_t sequence_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  if (lead < 0x80) {
    length = 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  // Lead bytes 0x80 to 0xC1 and 0xF5 up, and a sequence running past the end, give 0 before
  // utf8_valid is asked.
  if (length == 0 || at + length > text.size()) return 0;
  return utf8_valid(text.substr(at, length)) ? length : 0;
}

}  // namespace

std::string valid_text(std::string_view text) {
  if (is_valid_text(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequence_length(text, at);
    // Only the one bad byte is replaced, and the scan resumes at the next byte.
    if (length == 0) {
      out += kReplacement;
      ++at;
      continue;
    }
    std::size_t next = at;
    const char32_t c = utf8_next(text, next);
    if (allowed(c)) {
      out.append(text.substr(at, length));
    } else {
      out += kReplacement;
    }
    at += length;
  }
  return out;
}

bool is_valid_text(std::string_view text) {
  for (std::size_t at = printable_run_end(text, 0); at < text.size(); at = printable_run_end(text, at)) {
    const std::size_t length = sequence_length(text, at);
    if (length == 0) return false;
    std::size_t next = at;
    if (!allowed(utf8_next(text, next))) return false;
    at += length;
  }
  return true;
}

std::string cut_text(std::string_view text, std::size_t most) {
  if (text.size() <= most) return std::string(text);
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  std::string out(text.substr(0, end));
  out += "\xE2\x80\xA6";
  return out;
}

std::string fingerprint(std::string_view text) {
  // FNV-1a, 64 bits: stable across runs and machines, which a page's
  // anchors need.
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001B3ull;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(16, '0');
  // Digits are filled from the last, one nibble at a time, so the most significant nibble comes
  // first.
  for (int digit = 15; digit >= 0; --digit, hash >>= 4) out[static_cast<std::size_t>(digit)] = kHex[hash & 15];
  return out;
}

}  // namespace html
