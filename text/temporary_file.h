#pragma once
// Files written under a temporary name of their own beside their final name
// and renamed over it once complete, for the converter's reports and the
// companion's pages alike. A temporary file is created exclusively (no
// planted file or link is ever opened) and is known to a signal handler
// from the moment it exists, so that an interrupted run leaves none behind.

#include <string>
#include <string_view>

namespace temporary_file {

// The temporary name's pattern for a final name: beside it, with a unique
// part in place of the X; a short name in the same directory when the
// final name leaves no room for that part within a file name's 255 bytes.
std::string name_pattern(std::string_view target);

// Creates the file from `pattern` (name_pattern), readable and writable by
// its owner only, close-on-exec. Returns the descriptor and sets `name`,
// or -1 with errno set. Until forget() or discard(), a caught terminating
// signal removes it.
int create(const std::string& pattern, std::string& name);

// The file was renamed into place: nothing to remove any more.
void forget(const std::string& name);

// Removes the file and forgets it.
void discard(const std::string& name);

// The descriptor that /dev/stdout, /dev/stderr, /dev/fd/N or
// /proc/self/fd/N names, or -1. Through a file such names would be
// replaced like any other, turning the standard output itself into a
// regular file; the descriptor is written instead.
int descriptor_of_name(std::string_view name);

}  // namespace temporary_file
