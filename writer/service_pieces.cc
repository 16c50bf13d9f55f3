/*
 * Cuts a report's services into pieces of about equal weight, counted in ROD lines, and formats
 * them back into one stream in order, on one or more threads. ServicePieces is a cursor: each
 * next() either continues a service being cut up (its head, then batches of its tests, then its
 * tail) or groups whole services until the next one would pass the limit. service_pieces() drains
 * the cursor into a vector, and xrd_write_services() hands it piece by piece to format_in_order,
 * then appends each formatted piece with put_piece. xrd_write_service_piece turns any piece back
 * into the writer's calls.
 */
#include "writer/service_pieces.h"

#include "model/rod_queries.h"
#include "writer/ordered_pieces.h"
#include "writer/xrd_pieces.h"

namespace {

// What a test costs to format, roughly: the lines it took in the ROD file.
std::size_t test_weight(RodNode* test) { return 1 + static_cast<std::size_t>(rod_line_span(test)); }

}  // namespace

ServicePieces::ServicePieces(RodNode* report, std::size_t weight)
    : limit_(weight), service_(rod_services(report)) {}

// The lines read while the service was open: no walk of its tests, whose
// nodes would all be loaded from memory before any is formatted. Its tests
// are walked only when it is cut up.
std::size_t ServicePieces::service_weight(RodNode* service) {
  return 1 + static_cast<std::size_t>(rod_line_span(service));
}

// Takes tests until the next one would push the batch past limit_. The first test is always taken,
// so a test heavier than a piece still makes a batch and the cursor always moves on. With a limit
// of 10, tests of span 5 weigh 6 each, so each one is a batch of its own.
ServicePiece ServicePieces::next_test_batch() {
  RodNode* from = cut_test_;
  std::size_t weight = 0;
  for (; cut_test_ != nullptr; cut_test_ = rod_next(cut_test_)) {
    const std::size_t cost = test_weight(cut_test_);
    if (weight > 0 && weight + cost > limit_) break;
    weight += cost;
  }
  return {ServicePiece::Part::Tests, from, cut_test_};
}

std::optional<ServicePiece> ServicePieces::next() {
  if (cut_service_ != nullptr) {
    if (!head_done_) {
      head_done_ = true;
      return ServicePiece{ServicePiece::Part::Head, cut_service_, nullptr};
    }
    // Once the tests run out, the tail closes the service and the cut state is cleared, so the
    // next call goes back to grouping.
    if (cut_test_ != nullptr) return next_test_batch();
    RodNode* service = cut_service_;
    cut_service_ = nullptr;
    return ServicePiece{ServicePiece::Part::Tail, service, nullptr};
  }
  if (service_ == nullptr) return std::nullopt;

  RodNode* from = service_;
  std::size_t weight = 0;
  for (; service_ != nullptr; service_ = rod_next(service_)) {
    const std::size_t cost = service_weight(service_);
    if (cost > limit_) {
      if (weight > 0) break;  // the group so far, then this service cut up
      // service_ already moves past the cut service, so grouping resumes after its tail, and the
      // recursive call returns its head at once.
      cut_service_ = service_;
      cut_test_ = rod_tests(service_);
      head_done_ = false;
      service_ = rod_next(service_);
      return next();
    }
    // A group always takes its first service, which is never heavier than the limit here. With a
    // limit of 10, services weighing 5, 5 and 6 give S(s0..s2), then S(s2..end).
    if (weight > 0 && weight + cost > limit_) break;
    weight += cost;
  }
  return ServicePiece{ServicePiece::Part::Services, from, service_};
}

std::vector<ServicePiece> service_pieces(RodNode* report, std::size_t weight) {
  std::vector<ServicePiece> pieces;
  ServicePieces cut(report, weight);
  while (std::optional<ServicePiece> piece = cut.next()) pieces.push_back(*piece);
  return pieces;
}

void xrd_write_service_piece(ReportStream& out, const ServicePiece& piece,
                             const RunSettings& settings) {
  switch (piece.part) {
    case ServicePiece::Part::Services:
      for (RodNode* service = piece.from; service != piece.to; service = rod_next(service))
        xrd_write_service(out, service, settings);
      break;
    case ServicePiece::Part::Head:
      xrd_write_service_head(out, piece.from, settings);
      break;
    case ServicePiece::Part::Tests:
      for (RodNode* test = piece.from; test != piece.to; test = rod_next(test))
        xrd_write_test(out, test, settings);
      break;
    case ServicePiece::Part::Tail:
      xrd_write_service_tail(out, piece.from);
      break;
  }
}

void xrd_write_services(ReportStream& out, RodNode* report, const RunSettings& settings,
                        unsigned threads, std::size_t weight) {
  ServicePieces cut(report, weight);
  format_in_order(
      threads,
      [&]() -> PieceWork {
        std::optional<ServicePiece> piece = cut.next();
        if (!piece) return {};
        // The work holds its own copy of the piece, because the optional and the cursor change
        // with the next call; settings is only read.
        return [&settings, piece = *piece](ReportStream& out) {
          xrd_write_service_piece(out, piece, settings);
        };
      },
      [&](const ReportStream& piece) { out.put_piece(piece); });
}
