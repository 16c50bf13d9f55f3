/*
 * Turns the comma-separated --fail-on words into a FailOn, and words the lines a gate prints on
 * newly failing and flaky tests. Each line shows at most kGateNamesShown names, each passed
 * through valid_text, followed by "..." when the count exceeds the names shown.
 */
#include "campaign/campaign_gate.h"

#include <QtGlobal>
#include <algorithm>

#include "web/messages.h"
#include "web/valid_text.h"

namespace html {
namespace {

std::string names_of(const std::vector<std::string>& first, long count) {
  std::string names;
  for (std::size_t index = 0; index < first.size() && index < kGateNamesShown; ++index) {
    if (index > 0) names += ", ";
    names += valid_text(first[index]);
  }
  // Count 7 with seven names shows five names and adds ", ..." because 7 > 5; count 400 with one
  // name shows "a, ..." because 400 > 1.
  if (count > static_cast<long>(std::min(first.size(), kGateNamesShown))) names += ", ...";
  return names;
}

}  // namespace

std::optional<FailOn> parse_fail_on(std::string_view words, std::string& error) {
  FailOn gate;
  // Each pass takes the text up to the next comma, or all of the rest when there is none. An empty
  // word, from empty input or a trailing comma, matches nothing and is refused.
  while (true) {
    const std::size_t comma = words.find(',');
    const std::string_view word = words.substr(0, comma);
    const std::optional<RequirementStatus> status = status_of_word(word);
    if (word == "newly-failing") {
      gate.newly_failing = true;
    } else if (word == "flaky") {
      gate.flaky = true;
    } else if (status && *status != RequirementStatus::Passed) {
      if (std::find(gate.lists.begin(), gate.lists.end(), *status) == gate.lists.end()) gate.lists.push_back(*status);
    } else {
      //: %1 is the word given; the others are the words --fail-on takes, not to be translated.
      error = fill(translate("messages",
                             "--fail-on: '%1' is not one of missing, failing, unknown, newly-failing, flaky"),
                   {word});
      return std::nullopt;
    }
    if (comma == std::string_view::npos) break;
    words.remove_prefix(comma + 1);
  }
  return gate;
}

std::string newly_failing_line(long count, const std::vector<std::string>& first) {
  //: %1 is how many tests, %2 the first of them ("report: service / test").
  const char* text = count == 1 ? QT_TRANSLATE_NOOP("messages", "%1 test newly failing: %2")
                                : QT_TRANSLATE_NOOP("messages", "%1 tests newly failing: %2");
  return fill(translate("messages", text), {std::to_string(count), names_of(first, count)});
}

std::string flaky_line(long count, const std::vector<std::string>& first) {
  //: %1 is how many tests, %2 the first of them ("report: service / test").
  const char* text = count == 1 ? QT_TRANSLATE_NOOP("messages", "%1 test newly flaky: %2")
                                : QT_TRANSLATE_NOOP("messages", "%1 tests newly flaky: %2");
  return fill(translate("messages", text), {std::to_string(count), names_of(first, count)});
}

}  // namespace html
