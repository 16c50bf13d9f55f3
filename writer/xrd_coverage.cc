// COVERAGE_RESULT blocks from the coverage lines of the report, a service or
// a test.
#include <string>

#include "model/rod_queries.h"
#include "writer/coverage_line.h"
#include "writer/xrd_pieces.h"

namespace {

// Lines without counts that are neither module names nor anything to write:
// lines ending in their first "\tnone", and header lines holding " Hit\t".
bool is_skipped_line(std::string_view line) {
  std::size_t none = line.find("\tnone");
  if (none != std::string_view::npos && none + 5 == line.size()) return true;
  return line.find(" Hit\t") != std::string_view::npos;
}

std::string_view module_name(std::string_view line) {
  constexpr std::string_view kFileMark = "File ";
  if (line.find(kFileMark) != std::string_view::npos)
    return strip_latin1_space(line.substr(kFileMark.size()));
  return strip_latin1_space(line);
}

}  // namespace

void xrd_write_coverage(ReportStream& out, RodNode* coverage_lines,
                        std::string_view prefix) {
  std::string_view module;
  std::optional<std::string_view> block;
  for (RodNode* note = coverage_lines; note != nullptr; note = rod_next(note)) {
    const char* text = rod_note_text(note);
    if (text == nullptr || text[0] == '\0') continue;
    std::string_view line(text);
    std::optional<BranchLine> branch = match_branch_line(line);
    if (!branch) {
      if (!is_skipped_line(line)) module = module_name(line);
      continue;
    }
    if (module.empty()) continue;
    if (block != module) {
      if (block) {
        out.put(prefix);
        out.put("</COVERAGE_RESULT>\n");
      }
      out.put(prefix);
      out.put("<COVERAGE_RESULT MODULE=\"");
      out.put_text(module, TextSource::Latin1);
      out.put("\">\n");
      block = module;
    }
    out.put(prefix);
    out.put("\t<COVERAGE_DETAILS BRANCH_NUMBER=\"");
    out.put(branch->total);
    out.put("\" COVERED_BRANCH=\"");
    out.put(branch->covered);
    out.put("\" CODE=\"");
    out.put_text(strip_latin1_space(branch->code), TextSource::Latin1);
    out.put("\">\n");
    out.put(prefix);
    out.put("\t</COVERAGE_DETAILS>\n");
  }
  if (block) {
    out.put(prefix);
    out.put("</COVERAGE_RESULT>\n");
  }
}
