// rodgen: writes a seeded, realistic ROD file for benchmarks and for checking
// that the converter accepts what a real test run leaves behind.
//
//   rodgen --seed N --size BYTES [--mix NAME] [--services N] [--long-line BYTES] OUTPUT
//
// --size BYTES     services of 10 to 50 tests each until the file holds about
//                  BYTES bytes (suffixes K, M and G multiply by 1024)
// --mix NAME       the kind of run that --size writes:
//                  mixed     (default) tests of a few full elements each
//                  notes     many short tests of about 27 lines, with comments
//                            and requirements on every level, stubs with many
//                            parameters, coverage in one test of three, texts
//                            in UTF-8 and Latin-1; per 100 MiB about 440,000
//                            tests and 11.6 million lines
//                  elements  few long tests of hundreds of small elements,
//                            the shape that the element mode (-e) writes out
//                  varied    every kind of record in the proportions of real
//                            runs, about 11.5 million lines per 100 MiB: short
//                            values, 1.4 elements and 2.2 checks per test,
//                            stubs with calls and parameters, sql tables,
//                            positions before half the nodes; comments and
//                            requirement lines written per test (mostly
//                            distinct comments, requirement lines of 150 names
//                            with attributes and $VAR references that vary),
//                            a fifth of the texts in UTF-8 or Latin-1
//                  long      few services of hundreds of long tests: 20 to 80
//                            elements each, stubs with calls and parameters,
//                            sql tables, texts as in varied
//                  short     many short tests in services of about 22: one or
//                            two elements each, names and comments that seldom
//                            repeat, requirements on the run, on services,
//                            tests and elements (1,200 names with attributes
//                            that vary), a coverage listing in one test of
//                            four; per 20 MiB about 96,000 tests in 4,300
//                            services
// --services N     exactly N tiny services of one test each instead
// --long-line B    one comment line of B bytes in an otherwise small file
//
// The same seed and options always give the same bytes. Standard library
// only, so that it builds with a plain compiler call.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "seeded_random.h"

namespace {

// Buffered output that counts what it has written.
class Output {
 public:
  explicit Output(std::FILE* file) : file_(file) { buffer_.reserve(kFlush + 4096); }

  void put(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kFlush) flush();
  }
  void put(char c) { buffer_.push_back(c); }
  void put_int(long long value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    buffer_.append(digits, end);
  }
  void end_line() {
    buffer_.push_back('\n');
    if (buffer_.size() >= kFlush) flush();
  }
  // One record: the code, a blank and the value.
  void record(std::string_view code, std::string_view value) {
    put(code);
    put(' ');
    put(value);
    end_line();
  }
  void record_int(std::string_view code, long long value) {
    put(code);
    put(' ');
    put_int(value);
    end_line();
  }

  bool flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
      failed_ = true;
    written_ += buffer_.size();
    buffer_.clear();
    return !failed_;
  }
  std::uint64_t written() const { return written_ + buffer_.size(); }
  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t kFlush = 1 << 20;
  std::FILE* file_;
  std::string buffer_;
  std::uint64_t written_ = 0;
  bool failed_ = false;
};

constexpr const char* kModules[] = {"stack", "queue", "parser", "scheduler", "crc16",
                                    "ringbuf", "motor_ctl", "nvram", "can_bus", "alarm"};
constexpr const char* kVerbs[] = {"push", "pop", "init", "reset", "read", "write", "check",
                                  "open", "close", "update", "compute", "send", "receive",
                                  "lookup", "insert", "remove", "encode", "decode"};
constexpr const char* kObjects[] = {"frame", "buffer", "entry", "state", "counter", "table",
                                    "message", "header", "sample", "channel", "block", "item"};
constexpr const char* kVariables[] = {
    "result",         "ret",          "ctx.state",      "ctx.count",     "p->next",
    "p->value",       "buffer[0]",    "buffer[15]",     "len",           "status",
    "table.size",     "list->head",   "msg.id",         "msg.data[3]",   "crc",
    "timer.expired",  "queue.rear",   "queue.front",    "error_code",    "out_len",
    "config.mode",    "frame.length", "channel->flags", "sample.value",  "index"};
constexpr const char* kValues[] = {"0",    "1",     "-1",      "255",       "65535",   "NULL",
                                   "TRUE", "FALSE", "0x7FFF",  "3.14159",   "1.0e-6",  "'A'",
                                   "\"abc\"", "&buffer[0]", "STATE_IDLE", "ERR_NONE", "42",
                                   "1024", "-32768", "STATE_RUNNING"};
constexpr const char* kStubs[] = {"malloc", "free",      "hw_read_reg", "hw_write_reg",
                                  "os_lock", "os_unlock", "log_event",  "nv_read",
                                  "nv_write", "can_send", "timer_start", "memcpy"};
constexpr const char* kParameters[] = {"size", "ptr", "addr", "value", "mutex", "level",
                                       "text", "id", "len", "dest", "src", "timeout"};
constexpr const char* kEnvironments[] = {"env_default", "env_full_buffer", "env_error",
                                         "env_power_up", "env_low_memory", "env_bus_off"};
constexpr const char* kWords[] = {"check",  "the",    "value",  "when",   "buffer", "is",
                                  "empty",  "full",   "after",  "reset",  "that",   "an",
                                  "error",  "code",   "returned", "for",  "each",   "input",
                                  "boundary", "case", "nominal", "with",  "invalid", "pointer"};
// Short texts of the notes mix: words with UTF-8 and Latin-1 letters, and
// brief variable names and values.
constexpr const char* kShortWords[] = {"ok", "nul", "\xc3\xa9t\xc3\xa9", "d\xe9j\xe0", "fin",
                                       "cas", "\xc2\xb5s", "z\xfcr", "bon", "max"};
constexpr const char* kShortVariables[] = {"x", "n", "p", "rc", "len", "st", "id", "USER"};
constexpr const char* kShortValues[] = {"0", "1", "2", "-1", "7", "NU", "ok", "42"};
// Words beyond ASCII, half in UTF-8 and half in Latin-1.
constexpr const char* kAccentedWords[] = {"\xc3\xa9t\xc3\xa9", "d\xe9j\xe0", "\xc2\xb5s",
                                          "z\xfcr", "gr\xc3\xb6\xc3\x9f" "e", "fen\xea" "tre",
                                          "\xe2\x82\xac", "\xe9" "cart", "na\xc3\xafve",
                                          "cr\xe8me"};
// Three times fifty requirement names.
constexpr const char* kRequirementPrefixes[] = {"REQ_SRS", "REQ_SDD", "SAFETY"};
constexpr const char* kEnvironmentNames[] = {"USER", "HOME", "PROJECT_ROOT", "BUILD_ID"};
constexpr const char* kLevels[] = {"high", "medium", "low", "critical"};
constexpr const char* kCoverageCode[] = {
    "if (len > MAX_LEN)",      "else",                      "while (p != NULL)",
    "for (i = 0; i < n; i++)", "switch (state)",            "case STATE_IDLE:",
    "case STATE_RUNNING:",     "default:",                  "return (result == 0);",
    "if ((a && b) || c)",      "do ... while (retry > 0)",  "x = cond ? 1 : 2;"};

class Generator {
 public:
  Generator(Output& out, std::uint64_t seed) : out_(out), random_(seed) {
    module_ = random_.pick(kModules);
  }

  void header() {
    out_.put("XANTO ProvKit ROD: 1.1.0\n");
    out_.record("MO", module_);
    out_.record("VM", "8.3.0");
    out_.record("VO", "8.3.0.2207");
    text_.assign("/home/tester/src/").append(module_).append(".c");
    out_.record("SO", text_);
    text_.assign("1.").append(std::to_string(random_.between(1, 40)));
    out_.record("VS", text_);
    text_.assign("/home/tester/tests/").append(module_).append(".ptu");
    out_.record("PT", text_);
    text_.assign("1.").append(std::to_string(random_.between(1, 20)));
    out_.record("VP", text_);
    out_.record("CI", "Linux x86_64 gcc-12");
    out_.record("DP", "2024-03-12 10:21:07");
    out_.record("DE", "2024-03-12 10:22:45");
    // The test script is slot 0; the sources under test follow.
    file_count_ = random_.between(3, 6);
    file_line("FX  0 /home/tester/tests/", module_, ".ptu");
    file_line("FX  1 /home/tester/src/", module_, ".c");
    file_line("FX  2 /home/tester/src/", module_, ".h");
    for (int slot = 3; slot < file_count_; ++slot) {
      out_.put("FX  ");
      out_.put_int(slot);
      out_.put(" /home/tester/src/");
      out_.put(random_.pick(kObjects));
      out_.put("_util.c");
      out_.end_line();
    }
    comment();
    requirement();
    coverage_listing(random_.between(4, 12));
  }

  // Services of 10 to 50 tests until about `size` bytes are written.
  void sized(std::uint64_t size) {
    while (out_.written() < size) service(random_.between(10, 50), size);
  }

  // Services of 20 to 80 short tests until about `size` bytes are written.
  void sized_notes(std::uint64_t size) {
    while (out_.written() < size) {
      position(7);
      text_.assign("s").append(std::to_string(++service_number_));
      out_.record("NS", text_);
      out_.record("TS", "C");
      if (random_.permille(300)) short_note();
      int tests = random_.between(20, 80);
      bool failed = false;
      for (int number = 1; number <= tests && out_.written() < size; ++number)
        failed = short_test(number) || failed;
      out_.record("RS", failed ? "INCORRECT" : "CORRECT");
    }
  }

  // Services of 2 to 4 tests of 100 to 400 small elements each.
  void sized_elements(std::uint64_t size) {
    while (out_.written() < size) {
      position(7);
      name("svc_", ++service_number_);
      out_.record("NS", text_);
      out_.record("TS", "C");
      int tests = random_.between(2, 4);
      bool failed = false;
      for (int number = 1; number <= tests && out_.written() < size; ++number)
        failed = long_test(number) || failed;
      out_.record("RS", failed ? "INCORRECT" : "CORRECT");
    }
  }

  // Services of about 22 tests with every kind of record, in the
  // proportions of real runs, and texts written per test: see the --mix
  // varied description above.
  void sized_varied(std::uint64_t size) {
    while (out_.written() < size) {
      if (random_.permille(100)) out_.put("DB\n");
      if (random_.permille(500)) short_position(7);
      name("svc_", ++service_number_);
      out_.record("NS", text_);
      if (random_.permille(870)) out_.record("TS", random_.permille(900) ? "C" : "Ada");
      if (random_.permille(770)) {
        out_.record("LI", random_.pick(kObjects));
        if (random_.permille(100)) out_.record("LI", random_.pick(kVerbs));
      }
      if (random_.permille(200)) {
        out_.record("TE", "gcc-12");
        out_.record("TV", "8.3.0");
        out_.record("TC", "host");
        out_.record("TI", "2024-03-12 10:22:45");
      }
      if (random_.permille(340)) {
        text_.assign("script line ").append(std::to_string(random_.between(1, 9999)));
        out_.record("TF", text_);
      }
      if (random_.permille(300)) varied_comment();
      if (random_.permille(300)) varied_requirement();
      int tests = random_.between(12, 32);
      bool failed = false;
      for (int number = 1; number <= tests && out_.written() < size; ++number)
        failed = varied_test(number) || failed;
      if (random_.permille(500)) out_.record("RS", failed ? "INCORRECT" : "CORRECT");
    }
  }

  // Few services of hundreds of long tests: many elements, stubs with calls
  // and parameters, sql tables, an environment now and then.
  void sized_long(std::uint64_t size) {
    while (out_.written() < size) {
      short_position(7);
      name("svc_", ++service_number_);
      out_.record("NS", text_);
      out_.record("TS", "C");
      varied_comment();
      varied_requirement();
      int tests = random_.between(200, 600);
      bool failed = false;
      for (int number = 1; number <= tests && out_.written() < size; ++number) {
        short_position(6);
        name("t_", number);
        out_.record("NT", text_);
        varied_comment();
        varied_requirement();
        bool test_failed = false;
        int elements = random_.between(20, 80);
        for (int index = 0; index < elements; ++index)
          varied_element(test_failed, 400, 300, 150, 120);
        varied_coverage(random_.between(3, 12));
        out_.record("RT", test_failed ? "INCORRECT" : "CORRECT");
        out_.record_int("VI", random_.between(0, 10));
        failed = failed || test_failed;
      }
      out_.record("RS", failed ? "INCORRECT" : "CORRECT");
    }
  }

  // Services of 12 to 32 short tests of one or two elements, whose names
  // and comments seldom repeat: see the --mix short description above.
  void sized_short(std::uint64_t size) {
    while (out_.written() < size) {
      short_position(7);
      unique_name("svc_", ++service_number_);
      out_.record("NS", text_);
      out_.record("TS", "C");
      if (random_.permille(400)) unique_comment();
      if (random_.permille(500)) catalogue_requirement();
      int tests = random_.between(12, 32);
      bool failed = false;
      for (int number = 1; number <= tests && out_.written() < size; ++number)
        failed = unique_test(number) || failed;
      out_.record("RS", failed ? "INCORRECT" : "CORRECT");
    }
  }

  // Exactly `count` services of one small test each.
  void tiny_services(std::uint64_t count) {
    for (std::uint64_t number = 0; number < count; ++number) {
      position(7);
      text_.assign("svc_").append(std::to_string(number));
      out_.record("NS", text_);
      out_.record("TS", "C");
      position(6);
      out_.record("NT", "t1");
      out_.record("NB", "Element 1");
      out_.record("NV", random_.pick(kVariables));
      out_.record("VA", random_.pick(kValues));
      out_.record("RV", "CORRECT");
      out_.record("RT", "CORRECT");
      out_.record("VI", "0");
      out_.record("RS", "CORRECT");
    }
  }

  // A small file with one comment line of `length` bytes, line feed apart.
  void long_comment(std::uint64_t length) {
    position(7);
    out_.record("NS", "svc_long");
    position(6);
    out_.record("NT", "t_long");
    out_.put("CO ");
    std::uint64_t left = length > 3 ? length - 3 : 0;
    // A seeded block of words, repeated.
    std::string block;
    while (block.size() < 64 * 1024) {
      block.append(random_.pick(kWords));
      block.push_back(' ');
    }
    while (left > 0) {
      std::size_t take = left < block.size() ? static_cast<std::size_t>(left) : block.size();
      out_.put(std::string_view(block).substr(0, take));
      left -= take;
    }
    out_.end_line();
    element(false);
    out_.record("RT", "CORRECT");
    out_.record("VI", "0");
    out_.record("RS", "CORRECT");
  }

 private:
  void file_line(std::string_view head, std::string_view middle, std::string_view tail) {
    out_.put(head);
    out_.put(middle);
    out_.put(tail);
    out_.end_line();
  }

  // "FPd  index line": the kind digit at character 3, the numbers from 5.
  void position(int digit) {
    script_line_ += random_.between(1, 8);
    out_.put("FP");
    out_.put(static_cast<char>('0' + digit));
    out_.put("  ");
    out_.put_int(digit == 2 && random_.permille(300) ? random_.between(1, file_count_ - 1) : 0);
    out_.put(' ');
    out_.put_int(script_line_);
    out_.end_line();
  }

  void sentence(int low, int high) {
    int words = random_.between(low, high);
    for (int word = 0; word < words; ++word) {
      if (word > 0) text_.push_back(' ');
      text_.append(random_.pick(kWords));
    }
  }

  void comment() {
    text_.clear();
    sentence(3, 12);
    out_.record("CO", text_);
  }

  // Requirement texts in the shapes the report writer parses.
  void requirement() {
    text_.assign("REQ_").append(std::to_string(random_.between(1, 999)));
    switch (random_.below(6)) {
      case 0:
        break;  // a bare name
      case 1:
        text_.append("; level=").append(random_.pick(kLevels)).append("; owner=$USER");
        break;
      case 2:
        text_.append(" ").append(random_.pick(kWords));
        break;
      default:
        text_.append(", level: ").append(random_.pick(kLevels)).append(", owner=$USER, ");
        sentence(1, 4);
        break;
    }
    out_.record("RQ", text_);
  }

  void notes(int comment_chance, int requirement_chance) {
    if (random_.permille(comment_chance)) comment();
    if (random_.permille(requirement_chance)) requirement();
    if (random_.permille(requirement_chance / 3)) requirement();
  }

  void name(std::string_view prefix, int number) {
    text_.assign(prefix).append(random_.pick(kVerbs)).push_back('_');
    text_.append(random_.pick(kObjects)).push_back('_');
    text_.append(std::to_string(number));
  }

  // A module line, a header line, detail lines and the odd uncounted line.
  void coverage_listing(int details) {
    text_.assign("File  ").append(module_).append(".c");
    out_.record("KL", text_);
    out_.record("KL", " Hit\tBranch\tSource");
    for (int line = 0; line < details; ++line) {
      if (random_.permille(80)) {
        text_.assign(random_.pick(kCoverageCode)).append("\tnone");
      } else {
        int total = random_.between(1, 8);
        int covered = random_.between(0, total);
        text_.assign(random_.pick(kCoverageCode)).append("\t\t(");
        text_.append(std::to_string(covered)).push_back('/');
        text_.append(std::to_string(total)).push_back(')');
      }
      out_.record("KL", text_);
    }
  }

  // NV and its values; `failed` is set when the verdict fails.
  void check(bool& failed) {
    position(2);
    if (random_.permille(40)) {
      text_.assign("XNTCOV_").append(module_).append(".c");
      out_.record("NV", text_);
    } else {
      out_.record("NV", random_.pick(kVariables));
    }
    out_.record("IN", random_.pick(kValues));
    const char* value = random_.pick(kValues);
    out_.record("VA", value);
    if (random_.permille(700)) out_.record("V1", value);
    if (random_.permille(150)) out_.record("V2", random_.pick(kValues));
    bool bad = random_.permille(30);
    failed = failed || bad;
    out_.record("RV", bad ? "INCORRECT" : "CORRECT");
  }

  void stub(bool& failed) {
    position(3);
    out_.record("MN", random_.pick(kStubs));
    out_.record("VA", "1");
    out_.record("V1", "1");
    out_.record("RV", "CORRECT");
    int calls = random_.between(1, 3);
    for (int call = 0; call < calls; ++call) {
      out_.record("MC", random_.pick(kStubs));
      int parameters = random_.between(1, 3);
      for (int parameter = 0; parameter < parameters; ++parameter) {
        out_.record("MP", random_.pick(kParameters));
        const char* value = random_.pick(kValues);
        out_.record("VA", value);
        out_.record("V1", value);
        if (random_.permille(100)) out_.record("V2", random_.pick(kValues));
        bool bad = random_.permille(20);
        failed = failed || bad;
        out_.record("RV", bad ? "INCORRECT" : "CORRECT");
      }
    }
  }

  // Two to `most_rows` rows of a name and two numbers up to `largest`.
  void sql_table(int most_rows = 6, int largest = 99) {
    int rows = random_.between(2, most_rows);
    for (int row = 0; row < rows; ++row) {
      out_.put("BD ");
      out_.put(random_.pick(kParameters));
      out_.put(' ');
      out_.put_int(random_.between(0, largest));
      out_.put(' ');
      out_.put_int(random_.between(0, largest));
      out_.end_line();
    }
    out_.put("FB");
    out_.end_line();
  }

  // One element: its checks, and sometimes an environment, a stub or an sql
  // table. Returns whether a verdict failed.
  bool element(bool full) {
    bool failed = false;
    position(4);
    text_.assign("Element ").append(std::to_string(++element_number_));
    out_.record("NB", text_);
    notes(full ? 150 : 0, full ? 100 : 0);
    int checks = full ? random_.between(2, 12) : 1;
    for (int index = 0; index < checks; ++index) check(failed);
    if (!full) return failed;
    if (random_.permille(150)) {
      position(5);
      out_.record("EN", random_.pick(kEnvironments));
      int env_checks = random_.between(1, 4);
      for (int index = 0; index < env_checks; ++index) check(failed);
    }
    if (random_.permille(250)) stub(failed);
    if (random_.permille(40)) sql_table();
    return failed;
  }

  // A test abort, else a service abort, with the given chances in
  // thousandths; returns whether one was written.
  bool abort_notice(int test_chance, int service_chance) {
    if (random_.permille(test_chance)) {
      text_.assign("division by zero in ").append(random_.pick(kVerbs));
      out_.record("AT", text_);
      return true;
    }
    if (random_.permille(service_chance)) {
      text_.assign("watchdog reset in ").append(random_.pick(kVerbs));
      out_.record("AS", text_);
      return true;
    }
    return false;
  }

  // One test; returns whether it failed.
  bool test(int number) {
    position(6);
    name("t_", number);
    out_.record("NT", text_);
    text_.clear();
    sentence(3, 8);
    out_.record("FT", text_);
    notes(400, 500);
    bool failed = false;
    int elements = random_.between(2, 6);
    for (int index = 0; index < elements; ++index) failed = element(true) || failed;
    failed = abort_notice(10, 2) || failed;
    if (random_.permille(200)) coverage_listing(random_.between(5, 30));
    const char* verdict = failed ? "INCORRECT" : random_.permille(50) ? "*CORRECT" : "CORRECT";
    out_.record("RT", verdict);
    out_.record_int("EI", random_.between(1, 500));
    out_.record_int("IC", random_.between(0, 3));
    out_.record_int("VI", random_.between(0, 10));
    // Notes after the end of a test belong to the next one.
    notes(50, 30);
    return failed;
  }

  // A position of the varied mixes: the script line in a few digits.
  void short_position(int digit) {
    out_.put("FP");
    out_.put(static_cast<char>('0' + digit));
    out_.put(' ');
    out_.put_int(random_.below(4) == 0 ? random_.between(1, file_count_ - 1) : 0);
    out_.put(' ');
    out_.put_int(random_.between(1, 3000));
    out_.end_line();
  }

  // A fifth of the texts of the varied mixes go beyond ASCII: a word in
  // UTF-8 or in Latin-1.
  void accented_word() {
    if (random_.permille(800))
      text_.append(random_.pick(kWords));
    else
      text_.append(random_.pick(kAccentedWords));
  }

  // Comments written per test: mostly their own words, names and numbers.
  void varied_comment() {
    text_.clear();
    int words = random_.between(2, 6);
    for (int word = 0; word < words; ++word) {
      if (word > 0) text_.push_back(' ');
      switch (random_.below(6)) {
        case 0: text_.append(std::to_string(random_.between(0, 99999))); break;
        case 1: text_.append(random_.pick(kShortVariables)); break;
        default: accented_word(); break;
      }
    }
    out_.put("CO ");
    out_.put(text_);
    out_.end_line();
  }

  // Requirement lines of a few hundred names with attributes and $VAR
  // references that vary.
  void varied_requirement() {
    text_.assign(random_.pick(kRequirementPrefixes)).push_back('_');
    text_.append(std::to_string(random_.between(1, 50)));
    switch (random_.below(5)) {
      case 0:
        break;
      case 1:
        text_.append("; level=").append(random_.pick(kLevels)).append("; owner=$");
        text_.append(random_.pick(kEnvironmentNames));
        break;
      case 2:
        text_.append(" ");
        accented_word();
        break;
      default:
        text_.append(", level: ").append(random_.pick(kLevels)).append(", id: ");
        text_.append(std::to_string(random_.between(1, 400)));
        if (random_.permille(500))
          text_.append(", path=$").append(random_.pick(kEnvironmentNames)).append("/x");
        if (random_.permille(400)) {
          text_.append(", ");
          accented_word();
        }
        break;
    }
    out_.record("RQ", text_);
  }

  void varied_value() {
    switch (random_.below(4)) {
      case 0: text_.assign(std::to_string(random_.between(-100, 1000))); break;
      case 1: text_.assign(random_.pick(kValues)); break;
      default: text_.assign(random_.pick(kShortValues)); break;
    }
  }

  // A check of a variable (`code` NV) or of a parameter (MP): its values
  // and verdict.
  void varied_check(std::string_view code, bool& failed) {
    if (code == "NV") {
      if (random_.permille(100)) short_position(2);
      text_.assign(random_.permille(700) ? random_.pick(kShortVariables)
                                         : random_.pick(kVariables));
      if (random_.permille(200))
        text_.append("[").append(std::to_string(random_.between(0, 63))).append("]");
      out_.record("NV", text_);
    } else {
      out_.record("MP", random_.pick(kParameters));
    }
    if (random_.permille(code == "NV" ? 700 : 300)) {
      varied_value();
      out_.record("IN", text_);
    }
    varied_value();
    if (random_.permille(code == "NV" ? 700 : 900)) out_.record("VA", text_);
    if (random_.permille(320)) {
      out_.record("V1", text_);
      varied_value();
      out_.record("V2", text_);
    }
    bool bad = random_.permille(15);
    failed = failed || bad;
    out_.put(bad ? "RV I\n" : random_.permille(850) ? "RV C\n" : "RV CORRECT\n");
  }

  // An element and its checks, and with the given chances in thousandths an
  // environment, a stub, an sql table, a note.
  void varied_element(bool& failed, int environment, int stub, int table, int note) {
    if (random_.permille(150)) short_position(4);
    text_.assign("e").append(std::to_string(++element_number_ % 1000));
    out_.record("NB", text_);
    if (random_.permille(note)) varied_comment();
    if (random_.permille(note)) varied_requirement();
    int checks = random_.permille(250) ? 2 : 1;
    for (int index = 0; index < checks; ++index) varied_check("NV", failed);
    if (random_.permille(environment)) {
      if (random_.permille(300)) short_position(5);
      out_.record("EN", random_.pick(kEnvironments));
      varied_check("NV", failed);
    }
    if (random_.permille(stub)) {
      if (random_.permille(300)) short_position(3);
      out_.record("MN", random_.pick(kStubs));
      if (random_.permille(200)) {
        out_.record("VA", "1");
        out_.put("RV C\n");
      }
      int calls = random_.between(1, 2);
      for (int call = 0; call < calls; ++call) {
        out_.record("MC", random_.pick(kStubs));
        int parameters = random_.between(1, 2);
        for (int parameter = 0; parameter < parameters; ++parameter) varied_check("MP", failed);
      }
    }
    if (random_.permille(table)) sql_table(4, 999);
  }

  void varied_coverage(int details) {
    text_.assign("File  ").append(random_.pick(kModules)).append(".c");
    out_.record("KL", text_);
    for (int line = 0; line < details; ++line) {
      int total = random_.between(1, 8);
      text_.assign(random_.pick(kCoverageCode)).append("\t\t(");
      text_.append(std::to_string(random_.between(0, total))).push_back('/');
      text_.append(std::to_string(total)).push_back(')');
      out_.record("KL", text_);
    }
  }

  // One test of the varied mix; returns whether it failed.
  bool varied_test(int number) {
    if (random_.permille(500)) short_position(6);
    text_.assign("t").append(std::to_string(number));
    out_.record("NT", text_);
    if (random_.permille(500)) {
      text_.clear();
      sentence(1, 3);
      out_.record("FT", text_);
    }
    if (random_.permille(300)) out_.record_int("DT", random_.between(1, 99));
    if (random_.permille(500)) varied_comment();
    if (random_.permille(650)) varied_requirement();
    bool failed = false;
    int elements = random_.permille(400) ? 2 : 1;
    for (int index = 0; index < elements; ++index) varied_element(failed, 340, 340, 160, 300);
    failed = abort_notice(20, 20) || failed;
    if (random_.permille(250)) varied_coverage(3);
    if (random_.permille(850)) out_.record("RT", failed ? "INCORRECT" : "CORRECT");
    if (random_.permille(300)) {
      out_.record_int("EI", random_.between(1, 500));
      out_.record_int("IC", random_.between(0, 3));
    }
    if (random_.permille(900)) out_.record_int("VI", random_.between(0, 10));
    // Notes after the end of a test belong to the next one.
    if (random_.permille(200)) varied_comment();
    return failed;
  }

  // A name of the short mix: a verb, an object and a number that seldom
  // comes twice, after `prefix` and the `number` of its kind.
  void unique_name(std::string_view prefix, int number) {
    text_.assign(prefix).append(random_.pick(kVerbs)).push_back('_');
    text_.append(random_.pick(kObjects)).push_back('_');
    text_.append(std::to_string(number)).push_back('_');
    text_.append(std::to_string(random_.between(0, 999999)));
  }

  // A comment of the short mix: a few words and a number of its own.
  void unique_comment() {
    text_.clear();
    int words = random_.between(2, 5);
    for (int word = 0; word < words; ++word) {
      accented_word();
      text_.push_back(' ');
    }
    text_.append(std::to_string(random_.between(0, 9999999)));
    out_.record("CO", text_);
  }

  // A requirement of a catalogue of 1,200 names; its attributes vary.
  void catalogue_requirement() {
    text_.assign(random_.pick(kRequirementPrefixes)).push_back('_');
    text_.append(std::to_string(random_.between(1, 400)));
    switch (random_.below(3)) {
      case 0:
        break;
      case 1:
        text_.append("; level=").append(random_.pick(kLevels)).append("; id=");
        text_.append(std::to_string(random_.between(1, 99999)));
        break;
      default:
        text_.append(", owner=$").append(random_.pick(kEnvironmentNames));
        break;
    }
    out_.record("RQ", text_);
  }

  // One test of the short mix; returns whether it failed.
  bool unique_test(int number) {
    short_position(6);
    unique_name("t_", number);
    out_.record("NT", text_);
    if (random_.permille(600)) unique_comment();
    if (random_.permille(600)) catalogue_requirement();
    bool failed = false;
    int elements = random_.permille(400) ? 2 : 1;
    for (int index = 0; index < elements; ++index) {
      text_.assign("e").append(std::to_string(index + 1)).push_back('_');
      text_.append(random_.pick(kShortVariables));
      out_.record("NB", text_);
      if (random_.permille(200)) unique_comment();
      if (random_.permille(300)) catalogue_requirement();
      int checks = random_.permille(300) ? 2 : 1;
      for (int check = 0; check < checks; ++check) varied_check("NV", failed);
      if (random_.permille(200)) {
        out_.record("EN", random_.pick(kEnvironments));
        varied_check("NV", failed);
      }
    }
    failed = abort_notice(10, 0) || failed;
    if (random_.permille(250)) varied_coverage(random_.between(2, 4));
    out_.record("RT", failed ? "INCORRECT" : "CORRECT");
    out_.record_int("VI", random_.between(0, 10));
    return failed;
  }

  // Short comments and requirements, some in UTF-8 and some in Latin-1,
  // most requirements naming an environment variable.
  void short_comment() {
    text_.assign(random_.pick(kShortWords));
    if (random_.permille(500)) text_.append(" ").append(random_.pick(kShortWords));
    out_.record("CO", text_);
  }
  void short_requirement() {
    text_.assign("R").append(std::to_string(random_.between(1, 99)));
    int shape = static_cast<int>(random_.below(4));
    if (shape == 1) text_.append(";o=$").append(random_.pick(kShortVariables));
    if (shape == 2) text_.append(",l:$").append(random_.pick(kShortVariables));
    out_.record("RQ", text_);
  }
  void short_note() {
    if (random_.permille(500)) short_comment();
    else short_requirement();
  }

  // NV with its position, value and verdict.
  void short_check(bool& failed) {
    position(2);
    out_.record("NV", random_.pick(kShortVariables));
    out_.record("VA", random_.pick(kShortValues));
    bool bad = random_.permille(20);
    failed = failed || bad;
    out_.record("RV", bad ? "INCORRECT" : "CORRECT");
  }

  // A stub of two calls of two or three parameters each.
  void short_stub(bool& failed) {
    position(3);
    out_.record("MN", random_.pick(kStubs));
    out_.record("VA", "2");
    out_.record("RV", "CORRECT");
    for (int call = 0; call < 2; ++call) {
      out_.record("MC", random_.pick(kStubs));
      int parameters = random_.between(2, 3);
      for (int parameter = 0; parameter < parameters; ++parameter) {
        out_.record("MP", random_.pick(kParameters));
        out_.record("VA", random_.pick(kShortValues));
        bool bad = random_.permille(10);
        failed = failed || bad;
        out_.record("RV", bad ? "INCORRECT" : "CORRECT");
      }
    }
  }

  // About 27 lines: one or two elements with their checks and notes, an
  // environment or a stub in one test of two, coverage in one of three.
  bool short_test(int number) {
    bool failed = false;
    position(6);
    text_.assign("t").append(std::to_string(number));
    out_.record("NT", text_);
    if (random_.permille(600)) short_comment();
    int elements = random_.permille(405) ? 2 : 1;
    for (int index = 0; index < elements; ++index) {
      position(4);
      text_.assign("e").append(std::to_string(index + 1));
      out_.record("NB", text_);
      if (random_.permille(380)) short_requirement();
      int checks = random_.permille(380) ? 2 : 1;
      for (int check = 0; check < checks; ++check) {
        short_check(failed);
        if (random_.permille(250)) short_comment();
        if (random_.permille(150)) short_requirement();
      }
    }
    if (random_.permille(500)) {
      if (random_.permille(540)) {
        position(5);
        out_.record("EN", random_.pick(kEnvironments));
        short_check(failed);
      } else {
        short_stub(failed);
      }
    }
    if (random_.permille(250)) short_requirement();
    if (random_.permille(333)) {
      out_.record("KL", "File m.c");
      text_.assign("f\t\t(").append(std::to_string(random_.between(0, 4))).append("/4)");
      out_.record("KL", text_);
      out_.record("KL", "x\tnone");
    }
    out_.record("RT", failed ? "INCORRECT" : "CORRECT");
    out_.record_int("EI", random_.between(1, 9));
    out_.record("IC", "0");
    out_.record("VI", "0");
    if (random_.permille(150)) short_note();
    return failed;
  }

  // Hundreds of elements of one to three checks, few notes.
  bool long_test(int number) {
    bool failed = false;
    position(6);
    name("t_", number);
    out_.record("NT", text_);
    notes(300, 300);
    int elements = random_.between(100, 400);
    for (int index = 0; index < elements; ++index) {
      position(4);
      text_.assign("Element ").append(std::to_string(++element_number_));
      out_.record("NB", text_);
      notes(30, 30);
      int checks = random_.between(1, 3);
      for (int check = 0; check < checks; ++check) {
        position(2);
        out_.record("NV", random_.pick(kVariables));
        const char* value = random_.pick(kValues);
        out_.record("VA", value);
        out_.record("V1", value);
        bool bad = random_.permille(2);
        failed = failed || bad;
        out_.record("RV", bad ? "INCORRECT" : "CORRECT");
      }
      if (random_.permille(20)) stub(failed);
    }
    out_.record("RT", failed ? "INCORRECT" : "CORRECT");
    out_.record_int("VI", random_.between(0, 10));
    return failed;
  }

  void service(int tests, std::uint64_t size) {
    position(7);
    name("svc_", ++service_number_);
    out_.record("NS", text_);
    out_.record("TS", "C");
    if (random_.permille(200)) out_.record("LI", random_.pick(kObjects));
    notes(600, 700);
    bool failed = false;
    for (int number = 1; number <= tests; ++number) {
      failed = test(number) || failed;
      if (out_.written() >= size) break;
    }
    out_.record("RS", failed ? "INCORRECT" : "CORRECT");
  }

  Output& out_;
  Random random_;
  std::string module_;
  std::string text_;
  int file_count_ = 3;
  long long script_line_ = 0;
  int service_number_ = 0;
  long long element_number_ = 0;
};

bool parse_count(const char* text, std::uint64_t& value) {
  const char* end = text + std::strlen(text);
  auto [rest, error] = std::from_chars(text, end, value);
  if (error != std::errc() || rest == text) return false;
  std::uint64_t factor = 1;
  if (rest != end) {
    if (rest + 1 != end) return false;
    switch (*rest) {
      case 'K': case 'k': factor = 1ULL << 10; break;
      case 'M': case 'm': factor = 1ULL << 20; break;
      case 'G': case 'g': factor = 1ULL << 30; break;
      default: return false;
    }
  }
  value *= factor;
  return true;
}

int usage() {
  std::fputs(
      "usage: rodgen --seed N --size BYTES [--mix mixed|notes|elements|varied|long|short] "
      "[--services N] "
      "[--long-line BYTES] OUTPUT\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1, size = 0, services = 0, long_line = 0;
  bool have_size = false, have_services = false, have_long_line = false;
  const char* output = nullptr;
  std::string_view mix = "mixed";
  for (int index = 1; index < argc; ++index) {
    std::string_view arg = argv[index];
    auto value = [&](std::uint64_t& target, bool* seen) {
      if (index + 1 >= argc || !parse_count(argv[++index], target)) return false;
      if (seen != nullptr) *seen = true;
      return true;
    };
    bool ok = true;
    if (arg == "--seed") ok = value(seed, nullptr);
    else if (arg == "--size") ok = value(size, &have_size);
    else if (arg == "--services") ok = value(services, &have_services);
    else if (arg == "--long-line") ok = value(long_line, &have_long_line);
    else if (arg == "--mix" && index + 1 < argc) mix = argv[++index];
    else if (output == nullptr && (arg == "-" || !arg.starts_with("-"))) output = argv[index];
    else ok = false;
    if (!ok) return usage();
  }
  if (output == nullptr || !(have_size || have_services || have_long_line)) return usage();
  if (mix != "mixed" && mix != "notes" && mix != "elements" && mix != "varied" && mix != "long" &&
      mix != "short")
    return usage();

  std::FILE* file = std::string_view(output) == "-" ? stdout : std::fopen(output, "wb");
  if (file == nullptr) {
    std::perror(output);
    return 1;
  }
  Output out(file);
  Generator generator(out, seed);
  generator.header();
  if (have_long_line)
    generator.long_comment(long_line);
  else if (have_services)
    generator.tiny_services(services);
  else if (mix == "notes")
    generator.sized_notes(size);
  else if (mix == "elements")
    generator.sized_elements(size);
  else if (mix == "varied")
    generator.sized_varied(size);
  else if (mix == "long")
    generator.sized_long(size);
  else if (mix == "short")
    generator.sized_short(size);
  else
    generator.sized(size);
  bool ok = out.flush();
  if (file != stdout) ok = std::fclose(file) == 0 && ok;
  else ok = std::fflush(stdout) == 0 && ok;
  if (!ok) {
    std::perror(output);
    return 1;
  }
  return 0;
}
