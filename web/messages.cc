#include "web/messages.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace html {

bool french() {
  static const bool is_french = [] {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(name);
      if (value != nullptr && *value != '\0') return std::strncmp(value, "fr", 2) == 0;
    }
    return false;
  }();
  return is_french;
}

const char* tr(const char* english, const char* french_text) { return french() ? french_text : english; }

}  // namespace html
