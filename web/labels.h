#pragma once
// The labels of pages and index, by key, in the reader's language.

#include <string_view>

namespace html {

// The label of a key of the shared table ("failed-tests", "RUN_DATE"...);
// an unknown key is shown as it is.
std::string_view label(std::string_view key);

}  // namespace html
