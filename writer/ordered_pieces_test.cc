/*
 * Checks format_in_order with one and two threads against a serial concatenation of the same
 * pieces, and checks that an exception from a piece or from a commit reaches the caller. The claim
 * callbacks count with a plain local counter, which relies on claim being called one call at a
 * time.
 */
#include "writer/ordered_pieces.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

// Pieces of very different sizes, so that the helper often finishes a later
// piece before this thread finishes an earlier one.
std::string piece_text(std::size_t index) {
  // Lengths run from 1 to 20000 bytes: index 3 gives 3 × 7919 = 23757, 3757 after the modulo, so
  // 3758 letters and a '|'.
  return std::string(1 + (index * 7919) % 20000, static_cast<char>('a' + index % 26)) + "|";
}

struct Outcome {
  std::string bytes;
  std::string echo;
  std::size_t commits = 0;
};

// Formats `count` pieces; the piece numbered `failing` throws instead.
Outcome run(unsigned threads, std::size_t count, std::size_t failing = SIZE_MAX) {
  Outcome result;
  std::size_t claimed = 0;
  format_in_order(
      threads,
      [&]() -> PieceWork {
        if (claimed == count) return {};
        // The index is captured by value because the work may run on the helper after `claimed`
        // has moved on.
        const std::size_t index = claimed++;
        return [index, failing](ReportStream& out) {
          if (index == failing) throw std::bad_alloc();
          out.put(piece_text(index));
          out.echo(std::to_string(index) + ",");
        };
      },
      [&](const ReportStream& piece) {
        result.bytes += piece.contents();
        result.echo += piece.echoed();
        ++result.commits;
      });
  return result;
}

TEST(OrderedPiecesTest, EveryPieceIsCommittedOnceInClaimOrder) {
  std::string expected_bytes, expected_echo;
  for (std::size_t i = 0; i < 500; ++i) {
    expected_bytes += piece_text(i);
    expected_echo += std::to_string(i) + ",";
  }
  for (unsigned threads : {1u, 2u}) {
    // 500 pieces wrap the eight slots many times.
    const Outcome result = run(threads, 500);
    EXPECT_EQ(result.commits, 500u) << threads;
    // EXPECT_TRUE keeps a failure from printing both strings, which run to several megabytes.
    EXPECT_TRUE(result.bytes == expected_bytes) << threads;
    EXPECT_EQ(result.echo, expected_echo) << threads;
  }
}

TEST(OrderedPiecesTest, NoPiecesNoCommit) {
  EXPECT_EQ(run(2, 0).commits, 0u);
  // A single piece is formatted and committed without the helper, which only the second claimed
  // piece starts.
  EXPECT_EQ(run(2, 1).bytes, piece_text(0));
}

// A failure in any piece, on either thread, reaches the caller; what was
// committed before it is a whole prefix of the output.
TEST(OrderedPiecesTest, AFailingPieceStopsTheWorkAndIsThrownHere) {
  for (unsigned threads : {1u, 2u}) {
    // Piece 0 fails before any helper exists, piece 1 is the piece whose claim starts the helper,
    // and 299 is the last of 300.
    for (std::size_t failing : {0u, 1u, 2u, 57u, 299u}) {
      std::size_t claimed = 0;
      std::string bytes;
      EXPECT_THROW(format_in_order(
                       threads,
                       [&]() -> PieceWork {
                         if (claimed == 300) return {};
                         const std::size_t index = claimed++;
                         return [index, failing](ReportStream& out) {
                           if (index == failing) throw std::bad_alloc();
                           out.put(piece_text(index));
                         };
                       },
                       [&](const ReportStream& piece) { bytes += piece.contents(); }),
                   std::bad_alloc)
          << threads << " " << failing;
      std::string prefix;
      for (std::size_t i = 0; i < failing; ++i) prefix += piece_text(i);
      // Nothing at or after the failing piece is committed, since commits go in claim order.
      EXPECT_LE(bytes.size(), prefix.size());
      EXPECT_EQ(bytes, prefix.substr(0, bytes.size())) << threads << " " << failing;
    }
  }
}

TEST(OrderedPiecesTest, AFailingCommitIsThrownHere) {
  std::size_t claimed = 0;
  std::size_t commits = 0;
  EXPECT_THROW(format_in_order(
                   2,
                   [&]() -> PieceWork {
                     if (claimed == 100) return {};
                     const std::size_t index = claimed++;
                     return [index](ReportStream& out) { out.put(piece_text(index)); };
                   },
                   [&](const ReportStream&) {
                     if (++commits == 10) throw std::bad_alloc();
                   }),
               std::bad_alloc);
  // The throw from the tenth commit ends the commits; the helper is stopped and joined before the
  // exception leaves format_in_order.
  EXPECT_EQ(commits, 10u);
}

}  // namespace
