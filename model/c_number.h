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

// Reads one number starting at `from`; nullopt when none is there.
std::optional<CNumber> c_scan_int(std::string_view text, std::size_t from = 0);

// The white space of the C locale (blank, \t, \n, \v, \f, \r).
constexpr bool c_is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
