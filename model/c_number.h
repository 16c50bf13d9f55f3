#pragma once
// Reading decimal integers the way the "%d" conversion of sscanf does on
// glibc (leading white space, optional sign, digits), without its undefined
// behaviour: the digits saturate to the 64-bit range and are then truncated
// to 32 bits, which is what glibc yields for out-of-range input.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct CNumber {
  std::int32_t value;
  std::size_t end;  // offset just past the last digit
};

// The white space of the C locale (blank, \t, \n, \v, \f, \r).
constexpr bool c_is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The reading of numbers that may leave the 64-bit range.
std::optional<CNumber> c_scan_int_clamped(std::string_view text, std::size_t from);

// Reads one number starting at `from`; nullopt when none is there. Position
// records put two numbers on a quarter of all lines, so the usual short
// number is read here, inline.
inline std::optional<CNumber> c_scan_int(std::string_view text, std::size_t from = 0) {
  std::size_t at = from;
  while (at < text.size() && text[at] == ' ') ++at;
  std::uint64_t magnitude = 0;
  std::size_t first_digit = at;
  // Up to 18 digits fit in 63 bits.
  while (at < text.size() && at - first_digit < 18 &&
         static_cast<unsigned char>(text[at] - '0') < 10) {
    magnitude = magnitude * 10 + static_cast<unsigned char>(text[at] - '0');
    ++at;
  }
  if (at == first_digit || (at < text.size() && static_cast<unsigned char>(text[at] - '0') < 10))
    return c_scan_int_clamped(text, from);
  return CNumber{static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude)), at};
}
