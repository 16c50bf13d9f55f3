/*
 * Finds the directory of the project's style sheets, parses a sheet with a message on failure, and
 * provides a guard object. While the guard lives, libxslt's default security preferences forbid
 * transformations to read or write files, create directories or use the network.
 */
#include "html/style_sheets.h"

#include <libxslt/security.h>
#include <libxslt/xslt.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "html/messages.h"

namespace fs = std::filesystem;

namespace html {

fs::path find_style_sheets() {
  std::vector<fs::path> candidates;
  std::error_code error;
  // /proc/self/exe gives the program's own path; when it cannot be read, the two candidates beside
  // the program are skipped.
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    candidates.push_back(self.parent_path() / "lib/reports");
    candidates.push_back(self.parent_path().parent_path() / "lib/reports");
  }
  if (const char* home = std::getenv("ZORVEXDIR"); home != nullptr && *home != '\0') {
    candidates.push_back(fs::path(home) / "lib/reports");
  }
  // Candidates are tried in the order added; the first holding testreq_report.xsl wins.
  candidates.push_back(TREPGEN_INSTALLED_REPORTS);
  for (const fs::path& candidate : candidates) {
    if (fs::is_regular_file(candidate / "testreq_report.xsl", error)) return candidate;
  }
  return {};
}

Style load_style(const fs::path& file) {
  Style style(xsltParseStylesheetFile(BAD_CAST file.c_str()));
  if (!style) std::fprintf(stderr, "%s: %s %s\n", kProgram, tr("cannot load", "impossible de charger"), file.c_str());
  return style;
}

TransformsConfined::TransformsConfined() : prefs_(xsltNewSecurityPrefs()) {
  for (xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                    XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK}) {
    // Each of the five options is set to the built-in forbidding check.
    xsltSetSecurityPrefs(prefs_, option, xsltSecurityForbid);
  }
  // The defaults apply to transform contexts created later, including the ones xsltApplyStylesheet
  // makes itself.
  xsltSetDefaultSecurityPrefs(prefs_);
}

TransformsConfined::~TransformsConfined() {
  // The default is cleared before the preferences are freed, so libxslt keeps no pointer to freed
  // memory.
  xsltSetDefaultSecurityPrefs(nullptr);
  xsltFreeSecurityPrefs(prefs_);
}

}  // namespace html
