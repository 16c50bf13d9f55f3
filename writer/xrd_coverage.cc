// COVERAGE_RESULT blocks from the coverage lines of the report, a service or
// a test.
#include <optional>
#include <string>

#include "model/rod_queries.h"
#include "text/input_text.h"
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

// The module text of a module line, before decoding.
std::string_view module_bytes(std::string_view line) {
  constexpr std::string_view kFileMark = "File ";
  if (line.find(kFileMark) != std::string_view::npos) return line.substr(kFileMark.size());
  return line;
}

bool is_ascii(std::string_view bytes) {
  unsigned char any = 0;
  for (char c : bytes) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

// A piece of a coverage line as text, stripped after decoding so that a
// no-break space at its edge goes too; `scratch` holds it when decoding
// changed it.
std::string_view stripped_text(std::string_view bytes, std::string& scratch) {
  if (is_ascii(bytes)) return trim_space(bytes);
  scratch.clear();
  input_text_append(bytes, TextSource::Latin1, scratch);
  return trim_space(scratch);
}

}  // namespace

void xrd_write_coverage(ReportStream& out, RodNode* coverage_lines,
                        std::string_view prefix) {
  // Modules are compared as decoded texts: a name in Latin-1 and the same
  // name in UTF-8 are one module.
  std::string module;
  std::optional<std::string> block;
  std::string scratch;
  for (RodNode* note = coverage_lines; note != nullptr; note = rod_next(note)) {
    const char* text = rod_note_text(note);
    if (text == nullptr || text[0] == '\0') continue;
    std::string_view line(text);
    std::optional<BranchLine> branch = match_branch_line(line);
    if (!branch) {
      if (!is_skipped_line(line)) module = stripped_text(module_bytes(line), scratch);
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
      out.put_utf8(module);
      out.put("\">\n");
      block = module;
    }
    out.put(prefix);
    out.put("\t<COVERAGE_DETAILS BRANCH_NUMBER=\"");
    out.put(branch->total);
    out.put("\" COVERED_BRANCH=\"");
    out.put(branch->covered);
    out.put("\" CODE=\"");
    out.put_utf8(stripped_text(branch->code, scratch));
    out.put("\">\n");
    out.put(prefix);
    out.put("\t</COVERAGE_DETAILS>\n");
  }
  if (block) {
    out.put(prefix);
    out.put("</COVERAGE_RESULT>\n");
  }
}
