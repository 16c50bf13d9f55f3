#include "text/xml_name.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(XmlNameTest, EveryTextBecomesAName) {
  struct Case {
    std::string_view text;
    std::string_view name;
  } cases[] = {
      // Valid names stay exactly as they are.
      {"HOST", "HOST"},
      {"TARGET_NAME", "TARGET_NAME"},
      {"A-B.C_9", "A-B.C_9"},
      {"\xC3\x89T\xC3\x89", "\xC3\x89T\xC3\x89"},  // ÉTÉ
      {"_x", "_x"},
      // Names of the fifth edition, even where older parsers disagree.
      {"\xE2\x82\xACURO", "\xE2\x82\xACURO"},        // €URO
      {"A\xEF\xBF\xBD", "A\xEF\xBF\xBD"},           // U+FFFD
      {"A\xF0\x9F\x98\x80", "A\xF0\x9F\x98\x80"},   // above U+FFFF
      // Characters that are not name characters, and ':', become '_'.
      {"OS/ARCH", "OS_ARCH"},
      {"JENKINS_BUILD_#", "JENKINS_BUILD__"},
      {"BAD_KEY\"", "BAD_KEY_"},
      {"NS:NAME", "NS_NAME"},
      {"X\"><SERVICE NAME=\"A", "X___SERVICE_NAME__A"},
      {"A\x01\x1F" "B", "A__B"},
      {"A\xC2\xA0" "B", "A_B"},
      {"A\xC3\x97" "B", "A_B"},  // multiplication sign
      // A name cannot start with a digit, '-', '.', U+00B7 or a combining mark.
      {"9LIVES", "_9LIVES"},
      {"-X", "_-X"},
      {".X", "_.X"},
      {"\xCC\x81X", "_\xCC\x81X"},
      // Replacement comes first: "#X" gives "_X", not "__X".
      {"#X", "_X"},
      {"", "_"},
  };
  for (const Case& c : cases) EXPECT_EQ(xml_name(c.text), c.name) << testing::PrintToString(std::string(c.text));
}

TEST(XmlNameTest, RepeatsGetTheFirstFreeSuffix) {
  XmlNameSet names;
  std::vector<std::string> taken;
  for (const char* name : {"HOST", "HOST", "HOST_2", "HOST", "OS"}) taken.push_back(names.take(name));
  EXPECT_EQ(taken, (std::vector<std::string>{"HOST", "HOST_2", "HOST_2_2", "HOST_3", "OS"}));
  names.clear();
  EXPECT_EQ(names.take("HOST"), "HOST");
}

}  // namespace
