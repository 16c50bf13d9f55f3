#pragma once
// The project's style sheets, found beside the program or its installation.

#include <filesystem>

#include "html/xml_documents.h"

namespace html {

// The style sheets: beside the program in the build tree (lib/reports), in
// the installation the program belongs to (../lib/reports), under
// ZORVEXDIR, or where this build installs them; empty when none is found.
std::filesystem::path find_style_sheets();

// A style sheet, or nothing after a message.
Style load_style(const std::filesystem::path& file);

}  // namespace html
