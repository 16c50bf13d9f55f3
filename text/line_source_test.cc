#include "text/line_source.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The lines of the bytes, read through a chunk of the given size.
std::vector<std::string> lines_of(const std::string& bytes, std::size_t chunk) {
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  std::vector<std::string> lines;
  LineSource source(file, chunk);
  while (auto line = source.next()) lines.emplace_back(*line);
  std::fclose(file);
  return lines;
}

TEST(LineSourceTest, LinesOfEveryLengthAcrossChunks) {
  // Lines around the sixteen bytes looked at at once, and longer than the
  // chunk, with and without a last line feed.
  std::vector<std::string> expected;
  for (std::size_t length : {0, 1, 9, 15, 16, 17, 31, 32, 33, 100, 5000})
    expected.push_back(std::string(length, 'a' + static_cast<char>(length % 26)));
  expected.push_back("with\rcarriage return");
  expected.push_back(std::string("with\0nul", 8));
  std::string bytes;
  for (const std::string& line : expected) bytes += line + "\n";
  for (std::size_t chunk : {1, 7, 64, 1 << 20}) {
    EXPECT_EQ(lines_of(bytes, chunk), expected) << chunk;
    std::string unfinished = bytes + "last";
    std::vector<std::string> with_last = expected;
    with_last.push_back("last");
    EXPECT_EQ(lines_of(unfinished, chunk), with_last) << chunk;
  }
  EXPECT_TRUE(lines_of("", 64).empty());
  EXPECT_EQ(lines_of("\n\n", 64), (std::vector<std::string>{"", ""}));
}

TEST(LineSourceTest, TellsWhenANulWasRead) {
  std::FILE* file = std::tmpfile();
  std::fwrite("ab\ncd\0e\n", 1, 8, file);
  std::rewind(file);
  LineSource source(file, 64);
  ASSERT_TRUE(source.next());
  EXPECT_TRUE(source.nul_seen());
  std::fclose(file);
}

}  // namespace
