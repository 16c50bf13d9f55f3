// Writes ROD files and header files whose every text field holds hostile
// bytes: Latin-1, valid and broken UTF-8, control bytes, markup characters,
// non-characters. Converting them must still give readable reports.
//
//   hostilegen --seed N --count N DIR
//
// DIR receives hostile_<n>.rod and, one per hundred files, header_<n>.txt.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "seeded_random.h"

namespace {

// Pieces a hostile text is made of.
constexpr std::string_view kPieces[] = {
    "a", "Z", "0", "_", " ", "  ", "\t", "-", ".", ":", "=", ";", ",", "#", "/", "$",
    "$HOME", "$TREPGEN_HOSTILE", "$$", "<br>", "&", "<", ">", "\"", "'", "]]>", "<!--",
    "\xE9", "\xFF", "\xA0", "\x85", "\x80",                          // Latin-1
    "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF",  // UTF-8, BOM
    "\xC2\xA0", "\xE3\x80\x80", "\xCC\x81",                          // spaces, combining
    "\xC3", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8",  // broken
    "\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xEF\xB7\x90",                  // non-characters
    "\x01", "\x08", "\x0B", "\x0C", "\x1C", "\x1F", "\x7F", "\r", std::string_view("\0", 1),
    "(1/2)", "File ", " Hit\t", "\tnone",
};

// Concatenates pieces picked from kPieces, with a count drawn from below(max_pieces + 1). The NUL
// piece is a string_view sized 1, so NUL bytes are appended like any other byte.
std::string hostile_text(Random& random, std::size_t max_pieces = 8) {
  std::string text;
  const std::size_t pieces = random.below(max_pieces + 1);
  for (std::size_t i = 0; i < pieces; ++i)
    text += kPieces[random.below(sizeof kPieces / sizeof kPieces[0])];
  return text;
}

// The text goes out unescaped, control bytes and carriage returns included. Only the line feed is
// added here.
void line(std::string& out, std::string_view code, const std::string& text) {
  out.append(code);
  out += ' ';
  out += text;
  out += '\n';
}

// Keeps the record order of a run: the header records, each written unless below(4) draws 0, then
// file slot 0 and the run's notes, then services of tests of elements. notes captures out and
// random by reference, so its lines land in sequence in the same string and use the same draws.
std::string rod_file(Random& random) {
  std::string out = "XANTO ProvKit ROD: 1.1.0\n";
  for (std::string_view code : {"MO", "VM", "VO", "SO", "VS", "PT", "VP", "CI", "DP", "DE"})
    if (random.below(4) != 0) line(out, code, hostile_text(random));
  out += "FX  0 " + hostile_text(random) + "\n";
  auto notes = [&](int count) {
    for (int i = 0; i < count; ++i) {
      switch (random.below(5)) {
        case 0: line(out, "CO", hostile_text(random, 12)); break;
        case 1: line(out, "RQ", hostile_text(random, 12)); break;
        case 2: line(out, "KL", "File " + hostile_text(random)); break;
        case 3: line(out, "KL", hostile_text(random) + "\t" + hostile_text(random, 2) + "(1/2)"); break;
        default: line(out, "KL", hostile_text(random)); break;
      }
    }
  };
  notes(static_cast<int>(random.below(6)));
  // There is at least one service, so every file has an NS record.
  const std::size_t services = 1 + random.below(3);
  for (std::size_t s = 0; s < services; ++s) {
    line(out, "NS", hostile_text(random));
    if (random.below(2) == 0) line(out, "TS", hostile_text(random));
    notes(static_cast<int>(random.below(4)));
    const std::size_t tests = random.below(4);
    for (std::size_t t = 0; t < tests; ++t) {
      line(out, "NT", hostile_text(random));
      // Verdicts stay plain words. Only names, values and notes carry hostile bytes.
      line(out, "RT", random.below(3) == 0 ? "INCORRECT" : "CORRECT");
      notes(static_cast<int>(random.below(4)));
      const std::size_t elements = random.below(3);
      for (std::size_t e = 0; e < elements; ++e) {
        line(out, "NB", hostile_text(random));
        notes(static_cast<int>(random.below(3)));
        line(out, "NV", hostile_text(random));
        line(out, "RV", random.below(4) == 0 ? "INCORRECT" : "CORRECT");
      }
    }
  }
  return out;
}

// Header lines take the key=value shapes, plus a typed entry key:type=value or
// key:type=attr:value. Some lines end in CRLF.
std::string header_file(Random& random) {
  std::string out;
  const std::size_t lines = 1 + random.below(12);
  for (std::size_t i = 0; i < lines; ++i) {
    switch (random.below(4)) {
      case 0:  // typed entry, maybe with its own attribute name
        out += hostile_text(random, 3) + ":" + hostile_text(random, 3) + "=" +
               (random.below(2) == 0 ? hostile_text(random, 3) + ":" : "") + hostile_text(random);
        break;
      case 1:
        out += "HOST=" + hostile_text(random);
        break;
      default:
        out += hostile_text(random, 4) + "=" + hostile_text(random);
        break;
    }
    out += random.below(3) == 0 ? "\r\n" : "\n";
  }
  return out;
}

// Any failure to open, to write every byte or to close ends the program with status 1 after
// perror. Writing by length keeps NUL bytes.
void save(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1;
  long count = 10000;
  const char* dir = nullptr;
  // An argument that is not a known option is taken as the directory, and the last one wins. A
  // value that is not a number gives 0 from strtoull or strtol.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
      seed = std::strtoull(argv[++i], nullptr, 10);
    else if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc)
      count = std::strtol(argv[++i], nullptr, 10);
    else
      dir = argv[i];
  }
  // Exits with 2 on a usage error: no directory or a negative count.
  if (dir == nullptr || count < 0) {
    std::fprintf(stderr, "usage: hostilegen [--seed N] [--count N] DIR\n");
    return 2;
  }
  Random random(seed);
  for (long n = 0; n < count; ++n) {
    // Writes one header file per hundred ROD files: n = 0 writes header_0, and n = 100 writes
    // header_1. Its draws come from the same generator just before the ROD file's, so the order of
    // these two calls decides what each file holds.
    if (n % 100 == 0) save(std::string(dir) + "/header_" + std::to_string(n / 100) + ".txt", header_file(random));
    save(std::string(dir) + "/hostile_" + std::to_string(n) + ".rod", rod_file(random));
  }
  return 0;
}
