#pragma once
// Console output and the tool's own error messages.

#include <QString>
#include <cstdint>
#include <cstdio>

// Writes the text in the local 8-bit encoding, byte for byte: nothing in it
// is interpreted, no line end is added and the stream is not flushed.
void message_print(const QString& text, std::FILE* stream);

// Code 0: memory exhausted; 1: the file `subject` cannot be opened; any other
// code: an error without detail. The subject is used by code 1 only.
void xrd_error_report(std::int32_t code, const char* subject);

// The name under which the report writer signs its messages.
inline constexpr const char* kWriterApiName = "xntxrd";
