#pragma once
// The error that libxml2 hands to a structured error handler: const since
// libxml2 2.12, a plain pointer before.

#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

namespace html {

#if LIBXML_VERSION >= 21200
using LibxmlError = const xmlError*;
#else
using LibxmlError = xmlErrorPtr;
#endif

// Where libxml2's own messages go (encoding errors it prints by itself):
// nowhere, for each reader says what went wrong once, with the file's name
// and line.
inline void ignore_libxml_message(void*, const char*, ...) {}
inline void quiet_libxml() { xmlSetGenericErrorFunc(nullptr, ignore_libxml_message); }

}  // namespace html
