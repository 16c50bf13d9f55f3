// Reads the input as a ROD file and releases the tree; reads its lines with
// and without the helper thread and compares them.
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "model/rod_release.h"
#include "reader/rod_diagnostics.h"
#include "reader/rod_read.h"
#include "text/line_source.h"
#include "text/local_encoding.h"
#include "text/read_ahead_lines.h"

namespace {

void ignore_problem(std::uint32_t, const char*, std::int64_t, const char*) {}
const std::string* input_name = nullptr;

// Every line of the input file; a line with a NUL byte that the source does
// not announce is a failure.
template <class Lines>
std::vector<std::string> lines_read(std::size_t chunk) {
  std::vector<std::string> lines;
  std::FILE* file = std::fopen(input_name->c_str(), "r");
  if (file == nullptr) std::abort();
  {
    Lines source(file, chunk);
    while (auto line = source.next()) {
      if (line->find('\0') != std::string_view::npos && !source.nul_seen()) {
        std::fprintf(stderr, "rod_read_fuzzer: a NUL byte went unannounced\n");
        std::abort();
      }
      lines.emplace_back(*line);
    }
  }
  std::fclose(file);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  local_encoding_init();
  fuzz::start_quietly();
  rod_set_error_handler(ignore_problem);
  input_name = new std::string(fuzz::scratch_file("input.rod"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::write_file(*input_name, {reinterpret_cast<const char*>(data), size});
  rod_release(rod_read(input_name->c_str()));
  // Large files are cut into lines on a helper thread: with small chunks,
  // any input shows whether its lines are those of the plain line source.
  const std::size_t chunk = size > 0 ? 1 + data[0] % 64 : 1;
  if (lines_read<LineSource>(chunk) != lines_read<ReadAheadLines>(chunk)) {
    std::fprintf(stderr, "rod_read_fuzzer: the lines read ahead differ\n");
    std::abort();
  }
  return 0;
}
