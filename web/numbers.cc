#include "web/numbers.h"

#include "web/messages.h"

namespace html {

std::string shown_count(std::int64_t value) {
  std::string digits = std::to_string(value);
  if (digits.size() <= (value < 0 ? 4u : 3u)) return digits;
  //: The separator of thousands in counts ("331,546"): a narrow no-break space in French.
  const std::string& separator = translate("numbers", ",");
  std::string out;
  const std::size_t first = value < 0 ? 1 : 0;
  out.append(digits, 0, first);
  for (std::size_t at = first; at < digits.size(); ++at) {
    if (at > first && (digits.size() - at) % 3 == 0) out += separator;
    out += digits[at];
  }
  return out;
}

std::string shown_percent(const std::string& percent) {
  std::string number = percent;
  if (const std::size_t dot = number.find('.'); dot != std::string::npos) {
    //: The decimal mark of percentages ("67.8%").
    number.replace(dot, 1, translate("numbers", "."));
  }
  //: A percentage: %1 is the number ("67.8%"; "67,8 %" in French, with a narrow no-break space).
  return fill(translate("numbers", "%1%"), {number});
}

}  // namespace html
