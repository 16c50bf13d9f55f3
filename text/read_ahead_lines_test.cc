#include "text/read_ahead_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "text/line_source.h"

namespace {

struct Read {
  std::vector<std::string> lines;
  // Whether a NUL byte had been seen when each line was returned.
  std::vector<bool> nul_seen;
};

template <class Lines, class... Options>
Read read_all(const std::string& bytes, Options... options) {
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  Read read;
  {
    Lines source(file, options...);
    while (auto line = source.next()) {
      read.lines.emplace_back(*line);
      read.nul_seen.push_back(source.nul_seen());
    }
  }
  std::fclose(file);
  return read;
}

// The same lines as the plain line source, whatever the chunk size: lines
// across chunk ends, longer than a chunk, empty, unfinished at the end.
TEST(ReadAheadLinesTest, SameLinesAsTheLineSource) {
  std::string bytes;
  for (std::size_t length : {0, 1, 9, 15, 16, 17, 31, 32, 33, 100, 5000, 0, 70000, 3})
    bytes += std::string(length, static_cast<char>('a' + length % 26)) + "\n";
  bytes += "with\rcarriage return\n";
  for (int i = 0; i < 3000; ++i) bytes += "NV x" + std::to_string(i) + "\n";
  const std::vector<std::string> inputs = {bytes, bytes + "last", "", "\n", "\n\n", "one",
                                           std::string(100000, 'z')};
  for (const std::string& input : inputs) {
    const Read expected = read_all<LineSource>(input, std::size_t{1 << 20});
    for (std::size_t chunk : {1, 7, 64, 4096, 1 << 18}) {
      const Read read = read_all<ReadAheadLines>(input, chunk);
      EXPECT_TRUE(read.lines == expected.lines) << input.size() << " bytes, chunk " << chunk;
    }
  }
}

TEST(ReadAheadLinesTest, TellsFromTheLineWithANulOn) {
  std::string bytes;
  for (int i = 0; i < 200; ++i) bytes += "line " + std::to_string(i) + "\n";
  bytes += std::string("with\0nul\n", 9);
  for (int i = 0; i < 200; ++i) bytes += "after " + std::to_string(i) + "\n";
  const Read read = read_all<ReadAheadLines>(bytes, std::size_t{64});
  ASSERT_EQ(read.lines.size(), 401u);
  EXPECT_EQ(read.lines[200], std::string("with\0nul", 8));
  for (std::size_t i = 200; i < read.lines.size(); ++i) EXPECT_TRUE(read.nul_seen[i]) << i;
  EXPECT_FALSE(read.nul_seen[0]);
}

// The caller may stop before the end: the helper stops with it.
TEST(ReadAheadLinesTest, StopsWhenTheCallerStops) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += "NT t\n";
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  {
    ReadAheadLines lines(file, 256);
    ASSERT_TRUE(lines.started());
    EXPECT_EQ(lines.next(), "NT t");
  }
  std::fclose(file);
}

}  // namespace
