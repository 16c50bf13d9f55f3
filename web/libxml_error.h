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

}  // namespace html
