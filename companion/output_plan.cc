#include "companion/output_plan.h"

#include <sys/stat.h>

#include <map>
#include <set>
#include <system_error>
#include <utility>

#include "web/messages.h"

namespace fs = std::filesystem;

namespace html {
namespace {

// One spelling for every way of naming the same place: absolute, with "."
// and ".." and the links of the directories on the way resolved.
fs::path place_of(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) return path.lexically_normal();
  fs::path parent = fs::weakly_canonical(absolute.parent_path(), error);
  if (error) return absolute.lexically_normal();
  return parent / absolute.filename();
}

}  // namespace

bool check_outputs(const OutputPlan& plan, const std::vector<std::string>& inputs) {
  std::set<std::pair<dev_t, ino_t>> input_files;
  std::set<fs::path> input_places;
  for (const std::string& input : inputs) {
    struct stat status {};
    if (::stat(input.c_str(), &status) == 0 && !S_ISCHR(status.st_mode)) {
      input_files.emplace(status.st_dev, status.st_ino);
    }
    input_places.insert(place_of(input));
  }
  std::set<fs::path> folders;
  for (const fs::path& folder : plan.folders) folders.insert(place_of(folder));
  std::map<fs::path, fs::path> written;  // place -> the name the run has for it
  for (const fs::path& file : plan.files) {
    const fs::path place = place_of(file);
    auto [earlier, added] = written.try_emplace(place, file);
    if (!added) {
      //: %1 is the file.
      say(fill(translate("messages", "%1: two outputs of this run have this name"), {file.native()}));
      return false;
    }
    if (folders.contains(place.parent_path())) {
      say(fill(translate("messages", "%1: lies in a directory of pages that this run writes"), {file.native()}));
      return false;
    }
    struct stat status {};
    const bool exists = ::stat(file.c_str(), &status) == 0;
    // Devices, standard output included, are written through, not replaced.
    if (exists && (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISFIFO(status.st_mode))) continue;
    if (input_places.contains(place) || (exists && input_files.contains({status.st_dev, status.st_ino}))) {
      //: %1 is the file.
      say(fill(translate("messages", "%1: is one of the inputs of this run, not written"), {file.native()}));
      return false;
    }
  }
  return true;
}

}  // namespace html
