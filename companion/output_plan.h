#pragma once
// Everything a run will write, known before it writes anything, so that a
// run that would write one output over another, or over one of its inputs,
// is refused first (status 2) and leaves every file as it was.

#include <filesystem>
#include <string>
#include <vector>

namespace html {

struct OutputPlan {
  std::vector<std::filesystem::path> files;    // every file the run writes
  std::vector<std::filesystem::path> folders;  // the page directories it owns (NAME.pages, index.pages)
};

// False after a message when two outputs of `plan` are one name, an output
// lies in one of its page directories, or an output is one of `inputs`
// (reports, the requirement list, summaries merged or compared with), by
// name or as the same file reached another way (links, hard links).
bool check_outputs(const OutputPlan& plan, const std::vector<std::string>& inputs);

}  // namespace html
