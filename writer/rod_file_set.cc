#include "writer/rod_file_set.h"

#include <sys/stat.h>

#include <algorithm>

bool RodFileSet::contains(dev_t device, ino_t inode) const {
  // Stat each name once, not once per report: a run over thousands of files
  // would otherwise cost a square of system calls.
  std::erase_if(unseen_, [this](const char* name) {
    struct stat info {};
    if (stat(name, &info) != 0) return false;
    files_.emplace(info.st_dev, info.st_ino);
    return true;
  });
  return files_.contains({device, inode});
}
