#include "web/plain_bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

std::size_t naive(std::string_view text, std::size_t at, const std::function<bool(unsigned char)>& plain) {
  while (at < text.size() && plain(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// Every run end, from every place of texts of every length up to a few
// blocks, with each kind of byte at each place of a block: the same as a
// byte-by-byte look.
TEST(PlainBytesTest, RunsEndWhereALookAtEachByteEndsThem) {
  struct Kind {
    const char* name;
    std::function<std::size_t(std::string_view, std::size_t)> run_end;
    std::function<bool(unsigned char)> plain;
  } kinds[] = {
      {"printable", html::printable_run_end, [](unsigned char c) { return c >= 0x20 && c < 0x7F; }},
      {"plain", html::plain_run_end,
       [](unsigned char c) { return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"'; }},
      {"json", html::json_run_end, [](unsigned char c) { return c >= 0x20 && c != '"' && c != '\\'; }},
  };
  const std::string odd_bytes = std::string("&<>\"\\\x7F\x80\xC3\xFF\x1F\n\t", 12) + std::string(1, '\0');
  for (const Kind& kind : kinds) {
    for (std::size_t length = 0; length <= 50; ++length) {
      for (std::size_t place = 0; place <= length; ++place) {
        for (char odd : odd_bytes) {
          std::string text(length, 'a');
          if (place < length) text[place] = odd;
          for (std::size_t from = 0; from <= length; ++from) {
            ASSERT_EQ(kind.run_end(text, from), naive(text, from, kind.plain))
                << kind.name << " length " << length << " byte " << static_cast<int>(odd) << " at " << place
                << " from " << from;
          }
        }
      }
    }
  }
}

}  // namespace
