#pragma once
// The project's style sheets, found beside the program or its installation.

#include <filesystem>

#include <libxslt/security.h>

#include "html/xml_documents.h"

namespace html {

// The style sheets: beside the program in the build tree (lib/reports), in
// the installation the program belongs to (../lib/reports), under
// ZORVEXDIR, or where this build installs them; empty when none is found.
std::filesystem::path find_style_sheets();

// A style sheet, or nothing after a message.
Style load_style(const std::filesystem::path& file);

// From here on, transformations read and write nothing but what they are
// given: no file, no directory, no network, whatever a report holds. The
// style sheets are loaded before.
class TransformsConfined {
 public:
  TransformsConfined();
  ~TransformsConfined();
  TransformsConfined(const TransformsConfined&) = delete;
  TransformsConfined& operator=(const TransformsConfined&) = delete;

 private:
  xsltSecurityPrefsPtr prefs_;
};

}  // namespace html
