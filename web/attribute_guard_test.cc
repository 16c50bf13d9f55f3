#include "web/attribute_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace html {
namespace {

std::string element_with(std::size_t attributes) {
  std::string tag = "<E";
  for (std::size_t at = 0; at < attributes; ++at) tag += " a" + std::to_string(at) + "=\"v\"";
  return tag + "/>";
}

// Scanned whole, and a byte at a time (chunks end anywhere).
struct Outcome {
  bool accepted;
  std::int64_t line;
};
Outcome scan_whole(const std::string& text) {
  AttributeGuard guard;
  return {guard.scan(text), guard.line()};
}
Outcome scan_bytes(const std::string& text) {
  AttributeGuard guard;
  for (char c : text) {
    if (!guard.scan(std::string_view(&c, 1))) return {false, guard.line()};
  }
  return {true, guard.line()};
}

TEST(AttributeGuardTest, CountsAttributesOfStartTagsOnly) {
  const std::size_t most = AttributeGuard::kMostAttributes;
  const std::string many_equals(3 * most, '=');
  struct Case {
    std::string text;
    bool accepted;
    std::int64_t line;  // where it stopped
  } cases[] = {
      {"<?xml version=\"1.0\"?>\n<RUN A=\"1\">\n" + element_with(most) + "\n</RUN>", true, 0},
      {"<RUN>\n\n" + element_with(most + 1) + "</RUN>", false, 3},
      // Signs in values, comments, CDATA, instructions and text are no attributes.
      {"<RUN A=\"" + many_equals + "\" B='" + many_equals + ">'>" + many_equals + "</RUN>", true, 0},
      {"<RUN><!-- " + element_with(most + 1) + " --></RUN>", true, 0},
      {"<RUN><![CDATA[" + element_with(most + 1) + "]]></RUN>", true, 0},
      {"<?pi " + many_equals + "?><RUN/>", true, 0},
      // Ends of comments that are nearly ends, then a real element.
      {"<!-- - -- ->--->\n" + element_with(most + 1), false, 2},
      {"<![CDATA[ ] ]] ]>]]]>\n" + element_with(most + 1), false, 2},
  };
  for (const Case& c : cases) {
    for (const Outcome& outcome : {scan_whole(c.text), scan_bytes(c.text)}) {
      EXPECT_EQ(outcome.accepted, c.accepted) << c.text.substr(0, 60);
      if (!c.accepted) {
        EXPECT_EQ(outcome.line, c.line) << c.text.substr(0, 60);
      }
    }
  }
}

}  // namespace
}  // namespace html
