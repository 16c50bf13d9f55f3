#pragma once
// The reader prints none of its errors itself: each problem goes, as a code
// with the file name, a line number and an optional extra text, to the
// handler in one process-wide slot. The default handler prints one coded,
// translated message per report on the standard error stream.

#include <cstdint>

enum RodErrorCode : std::uint32_t {
  kRodCannotOpen = 0,
  kRodInvalidToken = 1,
  kRodAssertion = 2,
  kRodNotRecognised = 3,
  kRodInvalidVersion = 4,
  kRodVersionWarning = 5,
};

using rod_error_handler = void (*)(std::uint32_t code, const char* file_name,
                                   std::int64_t line, const char* extra);

void rod_default_error_handler(std::uint32_t code, const char* file_name,
                               std::int64_t line, const char* extra);
// A null handler puts the default one back: the slot is never empty.
void rod_set_error_handler(rod_error_handler handler);
void rod_reset_error_handler();

// Hands one report to the handler in the slot.
void rod_raise(std::uint32_t code, const char* file_name, std::int64_t line,
               const char* extra = nullptr);

// Printed directly, bypassing the slot.
void rod_warn_duplicate_service(const char* name, std::int64_t line,
                                std::int64_t first_line);

// The name under which the reader signs its messages, and the translation
// context of all its texts.
inline constexpr const char* kReaderApiName = "xntrod";
inline constexpr const char* kReaderContext = "Error message for the xntrod api";
