// Reads the input as a ROD file and releases the tree.
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_files.h"
#include "model/rod_release.h"
#include "reader/rod_diagnostics.h"
#include "reader/rod_read.h"
#include "text/local_encoding.h"

namespace {

void ignore_problem(std::uint32_t, const char*, std::int64_t, const char*) {}
void ignore_qt_message(QtMsgType, const QMessageLogContext&, const QString&) {}

const std::string* input_name = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  local_encoding_init();
  qInstallMessageHandler(ignore_qt_message);
  rod_set_error_handler(ignore_problem);
  input_name = new std::string(fuzz::scratch_file("input.rod"));
  std::atexit(fuzz::remove_scratch_dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::write_file(*input_name, {reinterpret_cast<const char*>(data), size});
  rod_release(rod_read(input_name->c_str()));
  return 0;
}
