#pragma once
// The one place that decides how a report reaches its name. A report is
// written into a temporary file of its own, created exclusively beside the
// final name, and renamed over it only once it is complete: readers of the
// name see the older report or the new one, never a mix, and concurrent runs
// writing one name cannot mix their bytes (the later rename wins). Whatever
// fails (a write, the close, the rename, memory, a signal that can be
// caught) removes the temporary file and leaves the older report alone.
// A name that is a device, FIFO or socket is written directly instead.

#include <string>
#include <sys/types.h>

#include "writer/report_stream.h"

struct RunSettings;

class ReportFile {
 public:
  explicit ReportFile(const char* output_name);
  ~ReportFile();  // discards whatever was not committed
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Opens the file that `stream` then writes into; false when it cannot be
  // (already reported). A report that would replace one of the run's ROD
  // files is refused here.
  bool create(ReportStream& stream, const RunSettings& settings);
  // Closes the stream and puts the report in place; false when anything
  // failed (already reported; nothing is left behind).
  bool commit(ReportStream& stream);

 private:
  void discard();

  std::string output_name_;
  std::string temporary_;  // empty when writing directly to the target
  int fd_ = -1;
  mode_t mode_ = 0;
};
