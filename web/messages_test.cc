#include "web/messages.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "testsupport/tool_run.h"
#include "web/labels.h"

namespace html {
namespace {

TEST(MessagesTest, PlaceholdersAreFilledInOnePass) {
  struct Case {
    std::string text;
    std::vector<std::string> args;
    std::string filled;
  } cases[] = {
      {"%1 passed, %2 failed, %3 tests", {"2", "1", "3"}, "2 passed, 1 failed, 3 tests"},
      {"%2 before %1", {"a", "b"}, "b before a"},
      // What an argument holds is not looked at again.
      {"cannot write %1: %2",
       {"out/%2.html", "No space left on device"},
       "cannot write out/%2.html: No space left on device"},
      // A placeholder without argument, and percent signs of other kinds.
      {"%1 of %3", {"x"}, "x of %3"},
      {"100% %0 %", {}, "100% %0 %"},
  };
  for (const Case& c : cases) {
    std::string filled;
    switch (c.args.size()) {
      case 0:
        filled = fill(c.text, {});
        break;
      case 1:
        filled = fill(c.text, {c.args[0]});
        break;
      case 2:
        filled = fill(c.text, {c.args[0], c.args[1]});
        break;
      default:
        filled = fill(c.text, {c.args[0], c.args[1], c.args[2]});
        break;
    }
    EXPECT_EQ(filled, c.filled) << c.text;
  }
}

// The catalogue is chosen by the locale and found in the build tree's
// lib/locale, as in an installation; without one, the source texts.
TEST(MessagesTest, TheLocaleChoosesTheCatalogue) {
  ::setenv("ZORVEXDIR", tool_build_dir().c_str(), 1);
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  struct Case {
    const char* lang;
    std::string failed_tests, counts, language;
  } cases[] = {
      {"fr_FR.UTF-8", "Tests en échec", "2 réussis, 1 en échec, 3 tests", "fr"},
      {"fr_CA", "Tests en échec", "2 réussis, 1 en échec, 3 tests", "fr"},
      {"de_DE.UTF-8", "Failed tests", "2 passed, 1 failed, 3 tests", "en"},
      {"C", "Failed tests", "2 passed, 1 failed, 3 tests", "en"},
  };
  for (const Case& c : cases) {
    ::setenv("LANG", c.lang, 1);
    load_catalogue();
    EXPECT_EQ(label("failed-tests"), c.failed_tests) << c.lang;
    EXPECT_EQ(fill(translate("labels", "%1 passed, %2 failed, %3 tests"), {"2", "1", "3"}),
              c.counts)
        << c.lang;
    EXPECT_EQ(language(), c.language) << c.lang;
  }
  // One English text of two meanings, two French ones.
  ::setenv("LANG", "fr_FR.UTF-8", 1);
  load_catalogue();
  EXPECT_EQ(label("passed"), "Réussis");
  EXPECT_EQ(label("requirements-passed"), "Validées");
  ::setenv("LANG", "C", 1);
  load_catalogue();
  EXPECT_EQ(translate("messages", "a text no catalogue holds"), "a text no catalogue holds");
}

}  // namespace
}  // namespace html
