#pragma once
// Where a run of bytes that need no second look ends. The texts of reports
// are mostly printable ASCII, and looking at them a byte at a time was most
// of what escaping and checking them cost: each run's end is found sixteen
// bytes at a time where the processor has SSE2 (every x86-64 one), a byte
// at a time elsewhere, with the same result.

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace html {

namespace plain_detail {

// The first place from `at` where `odd` (sixteen bytes at a time: a mask
// of the bytes that need a look) or `plain` (one byte) says stop.
template <typename Odd, typename Plain>
std::size_t run_end(std::string_view text, std::size_t at, [[maybe_unused]] Odd odd, Plain plain) {
  const std::size_t size = text.size();
#if defined(__SSE2__)
  while (at + 16 <= size) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(odd(bytes)));
    if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
    at += 16;
  }
#endif
  while (at < size && plain(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

#if defined(__SSE2__)
// Bytes outside 0x20 to 0x7E: a signed comparison puts those from 0x80 up
// below the space too.
inline __m128i not_printable(__m128i bytes) {
  return _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F)));
}
inline __m128i equal(__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); }
#else
struct NoVector {};
#endif

}  // namespace plain_detail

inline bool is_printable_ascii(unsigned char c) { return c >= 0x20 && c < 0x7F; }

// The first byte from `at` that is not printable ASCII.
inline std::size_t printable_run_end(std::string_view text, std::size_t at) {
  using namespace plain_detail;
#if defined(__SSE2__)
  auto odd = [](__m128i bytes) { return not_printable(bytes); };
#else
  NoVector odd;
#endif
  return run_end(text, at, odd, is_printable_ascii);
}

// The first byte from `at` that is not printable ASCII or is one of the
// four that markup escapes (& < > ").
inline std::size_t plain_run_end(std::string_view text, std::size_t at) {
  using namespace plain_detail;
#if defined(__SSE2__)
  auto odd = [](__m128i bytes) {
    return _mm_or_si128(_mm_or_si128(not_printable(bytes), equal(bytes, '&')),
                        _mm_or_si128(_mm_or_si128(equal(bytes, '<'), equal(bytes, '>')), equal(bytes, '"')));
  };
#else
  NoVector odd;
#endif
  return run_end(text, at, odd, [](unsigned char c) {
    return is_printable_ascii(c) && c != '&' && c != '<' && c != '>' && c != '"';
  });
}

// The first byte from `at` that a JSON string escapes: a control byte, a
// quote or a backslash.
inline std::size_t json_run_end(std::string_view text, std::size_t at) {
  using namespace plain_detail;
#if defined(__SSE2__)
  auto odd = [](__m128i bytes) {
    // Below 0x20, unsigned: none of the top three bits set.
    const __m128i control = _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xE0))),
                                           _mm_setzero_si128());
    return _mm_or_si128(control, _mm_or_si128(equal(bytes, '"'), equal(bytes, '\\')));
  };
#else
  NoVector odd;
#endif
  return run_end(text, at, odd, [](unsigned char c) { return c >= 0x20 && c != '"' && c != '\\'; });
}

}  // namespace html
