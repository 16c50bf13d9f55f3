#pragma once
// The services of a run cut into pieces of work of about the same size, so
// that they can be formatted apart (ordered_pieces.h) and written in order.
// Small services go together; a large one is cut into its head, batches of
// its tests and its tail.

#include <cstddef>
#include <optional>
#include <vector>

#include "writer/report_stream.h"

struct RodNode;
struct RunSettings;

struct ServicePiece {
  enum class Part { Services, Head, Tests, Tail };
  Part part;
  RodNode* from;  // the first service or test; the service of a head or tail
  RodNode* to;    // the service or test after the last; nullptr: to the end
  bool operator==(const ServicePiece&) const = default;
};

// About this many ROD lines make one piece: from some tens to some hundreds
// of kilobytes of report.
inline constexpr std::size_t kPieceWeight = 16384;

// Cuts the pieces one at a time, in order. Services are weighed by the lines
// they took; only a service cut up has its tests walked to place the cuts.
class ServicePieces {
 public:
  explicit ServicePieces(RodNode* report, std::size_t weight = kPieceWeight);
  std::optional<ServicePiece> next();

 private:
  static std::size_t service_weight(RodNode* service);
  ServicePiece next_test_batch();

  const std::size_t limit_;
  RodNode* service_;  // the next service to place
  // Within a service that is cut up: the service and its next test, with
  // `head_done` once its head is out.
  RodNode* cut_service_ = nullptr;
  RodNode* cut_test_ = nullptr;
  bool head_done_ = false;
};

// Every piece of a report, for a look at the whole cut.
std::vector<ServicePiece> service_pieces(RodNode* report, std::size_t weight = kPieceWeight);

void xrd_write_service_piece(ReportStream& out, const ServicePiece& piece,
                             const RunSettings& settings);

// Every service of the report, formatted on `threads` threads.
void xrd_write_services(ReportStream& out, RodNode* report, const RunSettings& settings,
                        unsigned threads, std::size_t weight = kPieceWeight);
