#pragma once
// The ROD files named on the command line, known by the files the names
// are: a report must never replace one of them, however its name is spelt.

#include <sys/types.h>

#include <set>
#include <utility>
#include <vector>

class RodFileSet {
 public:
  void add(const char* name) { unseen_.push_back(name); }
  // True when the file with this device and inode is one of them. Each name
  // is looked up once it names a file; until then, at every call.
  bool contains(dev_t device, ino_t inode) const;

 private:
  mutable std::vector<const char*> unseen_;
  mutable std::set<std::pair<dev_t, ino_t>> files_;
};
