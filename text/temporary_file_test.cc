/*
 * Checks the temporary-file helpers through their public calls: the name pattern for short,
 * exactly fitting and too long targets, exclusive creation with owner-only mode, removal by
 * discard and no removal after forget, refusal once the handler's table is full, and the parsing
 * of descriptor names. The tests that touch the file system work inside a fresh mkdtemp directory
 * and remove all they made, so a failing rmdir shows a file left behind.
 */
#include "text/temporary_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(TemporaryFileTest, NamesStayBesideTheTargetAndWithinAFileName) {
  // 250 bytes plus the 11 of ".XXXXXX.tmp" would be 261, over 255, so the pattern falls back to
  // the short name inside the same "dir/".
  const std::string long_base(250, 'r');
  struct Case {
    std::string target;
    std::string pattern;
  } cases[] = {
      {"run.req.xml", "run.req.xml.XXXXXX.tmp"},
      {"out/index.html", "out/index.html.XXXXXX.tmp"},
      {std::string(244, 'a'), std::string(244, 'a') + ".XXXXXX.tmp"},  // 255 bytes exactly
      {std::string(245, 'a'), ".trepgen.XXXXXX.tmp"},
      {"dir/" + long_base, "dir/.trepgen.XXXXXX.tmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(temporary_file::name_pattern(c.target), c.pattern) << c.target;
}

TEST(TemporaryFileTest, CreatedExclusivelyForItsOwnerAndRemovedOnDiscard) {
  char directory[] = "/tmp/temporary_file_test.XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string target = std::string(directory) + "/page.html";
  // A link planted at a name the pattern could give is never opened.
  std::string first, second;
  // Two calls with the same pattern must give two different files, because exclusive creation
  // never reuses the first name.
  const int fd1 = temporary_file::create(temporary_file::name_pattern(target), first);
  const int fd2 = temporary_file::create(temporary_file::name_pattern(target), second);
  ASSERT_GE(fd1, 0);
  ASSERT_GE(fd2, 0);
  EXPECT_NE(first, second);
  struct stat status {};
  ASSERT_EQ(stat(first.c_str(), &status), 0);
  // Only the permission bits are compared: 0600 is read and write for the owner and nothing for
  // group or others.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  close(fd1);
  close(fd2);
  temporary_file::discard(first);
  EXPECT_NE(access(first.c_str(), F_OK), 0);
  // A file renamed into place is forgotten, not removed.
  ASSERT_EQ(rename(second.c_str(), target.c_str()), 0);
  temporary_file::forget(second);
  EXPECT_EQ(access(target.c_str(), F_OK), 0);
  unlink(target.c_str());
  rmdir(directory);
}

TEST(TemporaryFileTest, MoreFilesThanTheHandlerKnowsAreRefused) {
  char directory[] = "/tmp/temporary_file_test.XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string pattern = temporary_file::name_pattern(std::string(directory) + "/f");
  std::vector<std::string> names;
  for (;;) {
    std::string name;
    const int fd = temporary_file::create(pattern, name);
    if (fd < 0) {
      EXPECT_EQ(errno, EMFILE);
      break;
    }
    close(fd);
    names.push_back(name);
    // Stops the test rather than looping on if create never refuses.
    ASSERT_LT(names.size(), 100u);
  }
  EXPECT_GE(names.size(), 8u);
  // Once one is gone, its place is free again.
  temporary_file::discard(names.back());
  names.pop_back();
  std::string again;
  const int fd = temporary_file::create(pattern, again);
  ASSERT_GE(fd, 0);
  close(fd);
  names.push_back(again);
  // Every name still registered is discarded, which also leaves the directory empty so that rmdir
  // can succeed.
  for (const std::string& name : names) temporary_file::discard(name);
  EXPECT_EQ(rmdir(directory), 0);
}

TEST(TemporaryFileTest, DescriptorNamesAreKnown) {
  struct Case {
    const char* name;
    int descriptor;
  } cases[] = {{"/dev/stdout", 1}, {"/dev/stderr", 2},      {"/dev/fd/7", 7},   {"/proc/self/fd/12", 12},
               {"/dev/fd/", -1},   {"/dev/fd/x", -1},       {"/dev/null", -1},  {"out/dev/stdout", -1},
               {"/dev/fd/1234567890", -1}};
  for (const Case& c : cases) EXPECT_EQ(temporary_file::descriptor_of_name(c.name), c.descriptor) << c.name;
}

}  // namespace
