/*
 * Reads an optionally signed decimal after C white space. The magnitude saturates at 2^63 while
 * digits are scanned, and the low 32 bits of the 64-bit result are kept.
 */
#include "model/c_number.h"

#include <algorithm>
#include <limits>

std::optional<CNumber> c_scan_int_clamped(std::string_view text, std::size_t from) {
  std::size_t at = from;
  while (at < text.size() && c_is_space(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  std::size_t first_digit = at;
  // Magnitude kept in unsigned 64 bits and clamped like strtol would.
  constexpr std::uint64_t kLimit =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
  std::uint64_t magnitude = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    std::uint64_t digit = static_cast<std::uint64_t>(text[at] - '0');
    // Above kLimit/10 a tenfold would pass 2^63, so the value saturates at once; at or below it,
    // magnitude*10+9 still fits in 64 bits.
    magnitude = magnitude > kLimit / 10 ? kLimit
                                        : std::min(kLimit, magnitude * 10 + digit);
    ++at;
  }
  // No digit at all, or a sign with none after it, reads as no number.
  if (at == first_digit) return std::nullopt;
  std::int64_t wide;
  if (negative)
    wide = magnitude >= kLimit ? std::numeric_limits<std::int64_t>::min()
                               : -static_cast<std::int64_t>(magnitude);
  else
    wide = magnitude >= kLimit ? std::numeric_limits<std::int64_t>::max()
                               : static_cast<std::int64_t>(magnitude);
  // Only the low 32 bits remain: "4294967297" gives 1, and "-2147483649" gives 2147483647.
  return CNumber{static_cast<std::int32_t>(static_cast<std::uint32_t>(
                     static_cast<std::uint64_t>(wide))),
                 at};
}
