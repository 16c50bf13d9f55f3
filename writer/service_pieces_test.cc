/*
 * Checks the cut of services into pieces in two ways. Small trees built directly have their
 * expected pieces spelled out as text. A generated ROD file is written through xrd_write_services
 * at several weights and thread counts, and its bytes and echo must match the same report written
 * service by service.
 */
#include "writer/service_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/rod_queries.h"
#include "model/rod_release.h"
#include "reader/rod_read.h"
#include "testsupport/tool_run.h"
#include "writer/run_settings.h"
#include "writer/xrd_pieces.h"

namespace {

// A run whose services hold tests of the given line spans.
class Services {
 public:
  // Services are named s0, s1 and so on, and tests t0, t1 and so on, numbered across the whole
  // run; these are the names the strings of kCuts use.
  explicit Services(const std::vector<std::vector<int>>& services) : tree_(rod_new_report()) {
    auto& root = *static_cast<RodReport*>(tree_.get());
    int tests = 0;
    // Each test adds its span plus one to its service, and the weights add one more. So with
    // {{2},{5,5,5}}, s0 weighs 4 and s1 weighs 19.
    for (std::size_t s = 0; s < services.size(); ++s) {
      auto* service = static_cast<RodService*>(rod_new_node(root, RodKind::Service));
      service->name = root.arena.copy_text("s" + std::to_string(s));
      rod_list_append(root.services, service);
      for (int span : services[s]) {
        auto* test = static_cast<RodTest*>(rod_new_node(root, RodKind::Test));
        test->name = root.arena.copy_text("t" + std::to_string(tests++));
        test->line_span = static_cast<std::uint16_t>(span);
        rod_list_append(service->tests, test);
        // As read: the test's lines and one for the record of the test.
        service->line_span += static_cast<std::uint32_t>(span) + 1;
      }
    }
  }
  RodNode* report() const { return tree_.get(); }

 private:
  RodTree tree_;
};

// A null node is the end of the list, shown as "end".
std::string name_or_end(RodNode* node) { return node != nullptr ? rod_name(node) : "end"; }

// The cut as text: services groups S(first..next), heads H, test batches
// T(first..next) and tails E.
std::string cut(const Services& run, std::size_t weight) {
  std::string text;
  for (const ServicePiece& piece : service_pieces(run.report(), weight)) {
    switch (piece.part) {
      case ServicePiece::Part::Services: text += "S(" + name_or_end(piece.from) + ".."; break;
      case ServicePiece::Part::Head: text += "H(" + name_or_end(piece.from); break;
      case ServicePiece::Part::Tests: text += "T(" + name_or_end(piece.from) + ".."; break;
      case ServicePiece::Part::Tail: text += "E(" + name_or_end(piece.from); break;
    }
    // Only groups and batches have a `to`; a head and a tail name just their service.
    if (piece.part == ServicePiece::Part::Services || piece.part == ServicePiece::Part::Tests)
      text += name_or_end(piece.to);
    text += ") ";
  }
  return text;
}

struct CutCase {
  const char* what;
  std::vector<std::vector<int>> services;
  const char* pieces;  // with a weight of 10: a test weighs its span plus one
};

// With a weight of 10, {{2,2,2,2,2,2}} is one service of weight 19, so it is cut up. Its tests
// weigh 3 each: three fit in 9 and a fourth would make 12, so the batches are t0..t3 and t3..end.
const CutCase kCuts[] = {
    {"no services", {}, ""},
    {"small services go together", {{1, 1}, {2}, {}}, "S(s0..end) "},
    {"a group ends before the service that would make it too heavy",
     {{3}, {3}, {4}}, "S(s0..s2) S(s2..end) "},
    {"a heavy service is cut into head, test batches and tail",
     {{2}, {5, 5, 5}, {}},
     "S(s0..s1) H(s1) T(t1..t2) T(t2..t3) T(t3..end) E(s1) S(s2..end) "},
    {"tests that fit together share a batch", {{2, 2, 2, 2, 2, 2}},
     "H(s0) T(t0..t3) T(t3..end) E(s0) "},
    {"a test heavier than a piece is a batch of its own", {{50, 1}, {1}},
     "H(s0) T(t0..t1) T(t1..end) E(s0) S(s1..end) "},
    {"a heavy first service, then small ones", {{20}, {1}, {1}},
     "H(s0) T(t0..end) E(s0) S(s1..end) "},
    {"services without tests weigh one each", {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
     "S(s0..s10) S(s10..end) "},
};

TEST(ServicePiecesTest, CutOfTheServices) {
  // Each case gets a tree of its own, and a failing comparison prints the case's description.
  for (const CutCase& c : kCuts) EXPECT_EQ(cut(Services(c.services), 10), c.pieces) << c.what;
}

// A run with a bit of everything the report shows: notes on every level,
// requirements with references, coverage, elements of every kind, aborts,
// a reopened service and one large service among small ones.
std::string generated_records() {
  std::string records = "MO run\nRQ RUN_1, a: 1\nKL File  m.c\nKL f\t(1/2)\n";
  for (int s = 0; s < 40; ++s) {
    // s % 30 gives the last ten services the names s0 to s29 again: these are the reopened
    // services.
    records += "NS s" + std::to_string(s % 30) + "\nCO service " + std::to_string(s) + "\n";
    records += "RQ S_" + std::to_string(s) + "; home=$HOME; x\n";
    // Service 7 gets 120 tests, enough to outweigh a piece of 40 and be cut up; every other
    // service has one to four.
    const int tests = s == 7 ? 120 : 1 + s % 4;
    for (int t = 0; t < tests; ++t) {
      const std::string n = std::to_string(s * 1000 + t);
      records += "NT t" + n + "\nCO comment " + n + " & <more>\nRQ R" + n + ", k=v" + n + "\n";
      records += "NB e" + n + "\nNV v\nVA " + n + "\nRV " + (t % 5 == 3 ? "INCORRECT" : "CORRECT") +
                 "\nRQ on check " + n + "\n";
      if (t % 3 == 0) records += "MN stub\nVA 1\nMC call\nMP p\nVA 2\nRV CORRECT\n";
      if (t % 4 == 1) records += "EN env\nNV w\nVA 0\nRV CORRECT\n";
      if (t % 7 == 2) records += "AT disk full\n";
      records += "KL File  m" + n + ".c\nKL line\t(1/1)\nRT CORRECT\nVI 0\nRQ after " + n + "\n";
    }
    records += "KL File  s.c\nKL s\t(0/1)\n";
  }
  return records;
}

TEST(ServicePiecesTest, SameReportWhateverTheCutAndTheThreads) {
  TempDir dir;
  write_file(dir / "in.rod", "XANTO ProvKit ROD: 1.1.0\n" + generated_records());
  // HOME gets a fixed value, since each service's requirement line names $HOME.
  setenv("HOME", "/home/q", 1);
  // A tree of its own for every report, so that no verdict is settled in
  // advance: the threads settle them as they go.
  auto read = [&] { return RodTree(rod_read((dir / "in.rod").c_str())); };

  // Mode 0 is plain, 1 sets element mode and 2 verbose mode, the only mode whose echo is not
  // empty.
  for (int mode = 0; mode < 3; ++mode) {
    RunSettings settings;
    settings.element_mode = mode == 1;
    settings.verbose_mode = mode == 2;
    RodTree tree = read();
    ASSERT_NE(tree.get(), nullptr);
    // The echo goes to standard output as it is made, so capturing it around the sequential write
    // gives the expected echo.
    testing::internal::CaptureStdout();
    ReportStream expected;
    for (RodNode* service = rod_services(tree.get()); service != nullptr;
         service = rod_next(service))
      xrd_write_service(expected, service, settings);
    const std::string expected_echo = testing::internal::GetCapturedStdout();
    // The report must have some size, so that an empty or tiny output cannot pass the comparisons
    // trivially.
    ASSERT_GT(expected.contents().size(), 50000u);
    ASSERT_EQ(expected_echo.empty(), !settings.verbose_mode);

    // The cuts tried below include a service cut up.
    bool cut_up = false;
    for (const ServicePiece& piece : service_pieces(tree.get(), 40))
      cut_up = cut_up || piece.part == ServicePiece::Part::Head;
    EXPECT_TRUE(cut_up);

    // A weight of 1 puts every test of a cut-up service into a batch of its own; kPieceWeight is
    // the default cut.
    for (std::size_t weight : {std::size_t{1}, std::size_t{3}, std::size_t{40}, kPieceWeight}) {
      for (unsigned threads : {1u, 2u}) {
        RodTree fresh = read();
        testing::internal::CaptureStdout();
        ReportStream out;
        xrd_write_services(out, fresh.get(), settings, threads, weight);
        const std::string echo = testing::internal::GetCapturedStdout();
        // EXPECT_TRUE on == keeps a failure from printing two reports of tens of kilobytes.
        EXPECT_TRUE(out.contents() == expected.contents())
            << "mode " << mode << " weight " << weight << " threads " << threads;
        // Each piece's echo passes through put_piece after its bytes, so the echo must follow the
        // same order as the sequential run.
        EXPECT_EQ(echo, expected_echo)
            << "mode " << mode << " weight " << weight << " threads " << threads;
      }
    }
  }
}

}  // namespace
