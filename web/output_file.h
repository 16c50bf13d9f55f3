#pragma once
// Every file the companion writes (pages, index, style sheet, JUnit file)
// reaches its name the way the converter's reports do: written into a
// temporary file of its own, created exclusively beside the name, and
// renamed over it once complete. Readers see the older file or the new
// one, never a part; a link planted at the name is replaced, not followed;
// whatever fails leaves nothing behind. A device or FIFO (and /dev/stdout)
// is written directly. A name that is one of the input reports, however
// it is spelt, is refused: a report is never overwritten by its rendering.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace html {

class OutputFile {
 public:
  explicit OutputFile(std::filesystem::path target);
  ~OutputFile();  // removes the temporary file unless committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False after a message on standard error.
  bool open();
  // Buffered; a failure is remembered and reported by commit().
  bool write(std::string_view bytes);
  // Puts the file in place; false after a message, the older file intact.
  bool commit();

  const std::filesystem::path& target() const { return target_; }

 private:
  bool flush();
  bool write_out(std::string_view bytes);
  void fail(int error);
  void discard();

  std::filesystem::path target_;
  std::string temporary_;  // empty when writing directly to the target
  int fd_ = -1;
  int error_ = 0;
  std::string buffer_;
};

// A directory of pages below the output directory (NAME.pages/,
// index.pages/) is the companion's own: whatever else stands at its name, a
// link planted there above all, is removed and a directory made in its
// place; nothing is ever written through a link. False after a message.
bool own_directory(const std::filesystem::path& directory);

// Removes the pages (*.html) of an earlier rendering from `directory`, all
// but those named in `keep`, and the directory itself when that leaves it
// empty. A link at its name is removed, not followed.
void remove_stale_pages(const std::filesystem::path& directory, const std::vector<std::string>& keep);

// The reports of the run, known by the files they are; called once before
// anything is written.
void set_input_files(const std::vector<std::string>& reports);

// True when `target` is one of them (a message is then printed).
bool refuse_input(const std::filesystem::path& target);

}  // namespace html
