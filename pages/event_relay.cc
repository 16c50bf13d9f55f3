/*
 * Relays report events to a target on a second thread by writing each event as a tagged record
 * into a batch string and replaying it there. Each public event method appends a Kind and its
 * fields with Writer, then sent() queues the batch once it reaches kBatchBytes. work() pops
 * batches on the relay's thread, and replay() reads them back with Reader in the same field order
 * and calls the target. Records hold no field names or types, so Writer and Reader must agree
 * field for field. stop() queues the last partial batch, closes the queue and joins the thread,
 * and finish() then rethrows what the target threw.
 */
#include "pages/event_relay.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace html {
namespace {

// Each record starts with one of these tags. A new event needs a value here, a write sequence in
// its EventRelay method and a matching case in replay().
enum class Kind : std::uint8_t {
  kRun,
  kRunEntry,
  kComment,
  kRequirement,
  kListing,
  kServiceStart,
  kServiceEnd,
  kTestStart,
  kTestEnd,
  kElement,
  kElementEnd,
  kRunEnd,
};

// What goes into a batch: numbers as their bytes, texts as their length
// and their bytes.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  template <typename T>
  void number(T value) {
    // Writes the raw bytes in host order at the type's own width, for a Reader in the same
    // process. A std::uint32_t of 5, for example, adds four bytes.
    out_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  void text(std::string_view value) {
    // The length goes first, as eight bytes, so the reader knows where the text ends. An empty
    // text is just those eight zero bytes.
    number<std::uint64_t>(value.size());
    out_.append(value);
  }
  void kind(Kind value) { number(value); }
  void attributes(const Attributes& values) {
    // The pair count goes first, and then each name and value as a text.
    number<std::uint64_t>(values.size());
    for (const auto& [name, value] : values) {
      text(name);
      text(value);
    }
  }
  void holder(const Holder& value) {
    // Reader::holder reads these fields back in exactly this order and at the same widths.
    number(value.level);
    text(value.service);
    text(value.test);
    text(value.element);
    number(value.service_number);
    number(value.test_number);
  }
  // Reader::service reads passed, failed and tests as std::int64_t and number as std::uint32_t, so
  // the widths written here must match those.
  void service(const Service& value) {
    text(value.name);
    text(value.type);
    text(value.status);
    number(value.passed);
    number(value.failed);
    number(value.tests);
    number(value.number);
  }
  void test(const Test& value) {
    text(value.name);
    text(value.status);
    number(value.number);
  }

 private:
  std::string& out_;
};

// The same read back; texts are views into the batch.
class Reader {
 public:
  // The views that text() returns stay valid only while the batch string lives, which replay()
  // keeps alive for the length of each target call.
  explicit Reader(std::string_view batch) : rest_(batch) {}

  bool empty() const { return rest_.empty(); }
  template <typename T>
  T number() {
    T value;
    // memcpy is used because a number can sit at any byte offset in the batch, not aligned for its
    // type.
    std::memcpy(&value, rest_.data(), sizeof value);
    rest_.remove_prefix(sizeof value);
    return value;
  }
  std::string_view text() {
    const auto size = static_cast<std::size_t>(number<std::uint64_t>());
    std::string_view value = rest_.substr(0, size);
    rest_.remove_prefix(size);
    return value;
  }
  void attributes(Attributes& values) {
    // Clears and refills the caller's vector, so work() reuses one allocation across all events.
    values.clear();
    const auto count = number<std::uint64_t>();
    for (std::uint64_t at = 0; at < count; ++at) {
      // The name is read into its own variable first. The evaluation order of emplace_back's
      // arguments is unspecified, so two text() calls inside it could swap name and value.
      std::string_view name = text();
      values.emplace_back(name, text());
    }
  }
  Holder holder() {
    Holder value;
    value.level = number<Level>();
    value.service = text();
    value.test = text();
    value.element = text();
    value.service_number = number<std::uint32_t>();
    value.test_number = number<std::uint32_t>();
    return value;
  }
  Service service() {
    Service value;
    value.name = text();
    value.type = text();
    value.status = text();
    value.passed = number<std::int64_t>();
    value.failed = number<std::int64_t>();
    value.tests = number<std::int64_t>();
    value.number = number<std::uint32_t>();
    return value;
  }
  Test test() {
    Test value;
    value.name = text();
    value.status = text();
    value.number = number<std::uint32_t>();
    return value;
  }

 private:
  std::string_view rest_;
};

// Every event of one batch, to `target`.
void replay(std::string_view batch, ReportEvents& target, Attributes& attributes, std::vector<CoverageLine>& lines) {
  // attributes and lines belong to work() and are reused for every event. A target must not keep
  // references to them past its call.
  Reader in(batch);
  while (!in.empty()) {
    // The loop ends only when the batch is used up exactly, which holds because replay() reads
    // every record whole, as Writer wrote it.
    switch (in.number<Kind>()) {
      case Kind::kRun:
        in.attributes(attributes);
        target.run(attributes);
        break;
      case Kind::kRunEntry: {
        const std::string_view element = in.text();
        in.attributes(attributes);
        target.run_entry(element, attributes);
        break;
      }
      case Kind::kComment: {
        // The holder is read into a variable before the text, because the order of argument
        // evaluation in the call is unspecified and the holder comes first in the batch.
        const Holder holder = in.holder();
        target.comment(holder, in.text());
        break;
      }
      case Kind::kRequirement: {
        const Holder holder = in.holder();
        Requirement requirement;
        requirement.name = in.text();
        requirement.status = in.text();
        in.attributes(attributes);
        // The attributes move into the requirement and back again after the call, so the vector
        // keeps its storage for the next event without a copy.
        requirement.attributes = std::move(attributes);
        target.requirement(holder, requirement);
        attributes = std::move(requirement.attributes);
        break;
      }
      case Kind::kListing: {
        const Holder holder = in.holder();
        const std::string_view module = in.text();
        // The count read here tells how many code, covered and branches triples follow. Resizing
        // the reused vector keeps its capacity.
        lines.resize(static_cast<std::size_t>(in.number<std::uint64_t>()));
        for (CoverageLine& line : lines) {
          line.code = in.text();
          line.covered = in.number<std::int64_t>();
          line.branches = in.number<std::int64_t>();
        }
        // The Listing points at lines, whose contents stay as they are until the next listing
        // record resizes it.
        target.listing(holder, Listing{module, &lines});
        break;
      }
      case Kind::kServiceStart:
        target.service_start(in.service());
        break;
      case Kind::kServiceEnd:
        target.service_end(in.service());
        break;
      case Kind::kTestStart: {
        // The Service is read first for the same reason as the holder: it comes before the Test in
        // the batch.
        const Service service = in.service();
        target.test_start(service, in.test());
        break;
      }
      case Kind::kTestEnd: {
        const Service service = in.service();
        target.test_end(service, in.test());
        break;
      }
      case Kind::kElement: {
        const Holder holder = in.holder();
        target.element(holder, in.text());
        break;
      }
      case Kind::kElementEnd: {
        const Holder holder = in.holder();
        target.element_end(holder, in.text());
        break;
      }
      case Kind::kRunEnd:
        target.run_end();
        break;
    }
  }
}

}  // namespace

EventRelay::EventRelay(ReportEvents& target) : target_(target), thread_([this] { work(); }) {
  // The extra 4096 bytes give room for the event that carries a batch past kBatchBytes. The thread
  // may already be running here, but work() never touches batch_.
  batch_.reserve(kBatchBytes + 4096);
}

// Stops and joins without rethrowing, so a target's exception surfaces only through finish().
EventRelay::~EventRelay() { stop(); }

void EventRelay::work() {
  Attributes attributes;
  std::vector<CoverageLine> lines;
  // The loop ends when pop() gives no batch, which stop() brings about by closing the queue after
  // its last push.
  while (std::optional<std::string> batch = queue_.pop()) {
    try {
      replay(*batch, target_, attributes, lines);
    } catch (...) {
      // The rest is not heard: the queue refuses it, so that the parser
      // never waits for a thread that has stopped reading.
      failure_ = std::current_exception();
      // failure_ is written here, on the relay's thread, and finish() reads it only after stop()
      // has joined that thread, so the join orders the write before the read.
      queue_.close();
      return;
    }
  }
}

void EventRelay::hand_over() {
  // An empty batch is never queued, so stop() right after a full batch hands over pushes nothing.
  if (batch_.empty()) return;
  // This push is where the parser waits once kBatches batches are queued, which keeps it a bounded
  // distance ahead of the target.
  queue_.push(std::move(batch_));
  // A moved-from string is valid but unspecified, so batch_ is reset and reserved again.
  batch_ = std::string();
  batch_.reserve(kBatchBytes + 4096);
}

void EventRelay::sent() {
  // The check runs only after a whole event, so a batch always ends on a record boundary and may
  // pass kBatchBytes by one event. For example, 65530 bytes plus a 100-byte event gives 65630,
  // which is at least 65536, so the batch is handed over.
  if (batch_.size() >= kBatchBytes) hand_over();
}

void EventRelay::stop() {
  // finished_ makes stop() run its body once, since finish() and then the destructor both call it.
  if (finished_) return;
  finished_ = true;
  // The last partial batch is handed over before the close, because a closed queue would refuse
  // it.
  hand_over();
  queue_.close();
  if (thread_.joinable()) thread_.join();
}

void EventRelay::finish() {
  stop();
  // The exchange clears failure_, so a second finish() throws nothing.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void EventRelay::run(const Attributes& attributes) {
  // After stop(), every event returns here, so batch_ no longer grows and nothing more is queued.
  if (finished_) return;
  Writer out(batch_);
  out.kind(Kind::kRun);
  out.attributes(attributes);
  sent();
}

void EventRelay::run_entry(std::string_view element, const Attributes& attributes) {
  if (finished_) return;
  Writer out(batch_);
  out.kind(Kind::kRunEntry);
  out.text(element);
  out.attributes(attributes);
  sent();
}

void EventRelay::comment(const Holder& holder, std::string_view text) {
  if (finished_) return;
  Writer out(batch_);
  out.kind(Kind::kComment);
  out.holder(holder);
  out.text(text);
  sent();
}

void EventRelay::requirement(const Holder& holder, const Requirement& requirement) {
  if (finished_) return;
  Writer out(batch_);
  out.kind(Kind::kRequirement);
  out.holder(holder);
  out.text(requirement.name);
  out.text(requirement.status);
  out.attributes(requirement.attributes);
  sent();
}

void EventRelay::listing(const Holder& holder, const Listing& listing) {
  if (finished_) return;
  Writer out(batch_);
  out.kind(Kind::kListing);
  out.holder(holder);
  out.text(listing.module);
  // A listing with a null lines pointer is written with a count of 0, so replay() gives the target
  // an empty vector instead of a null pointer.
  const std::size_t count = listing.lines != nullptr ? listing.lines->size() : 0;
  out.number<std::uint64_t>(count);
  for (std::size_t at = 0; at < count; ++at) {
    const CoverageLine& line = (*listing.lines)[at];
    out.text(line.code);
    out.number(line.covered);
    out.number(line.branches);
  }
  sent();
}

void EventRelay::service_start(const Service& service) {
  if (finished_) return;
  Writer out(batch_);
  out.kind(Kind::kServiceStart);
  out.service(service);
  sent();
}

void EventRelay::service_end(const Service& service) {
  if (finished_) return;
  Writer out(batch_);
  out.kind(Kind::kServiceEnd);
  out.service(service);
  sent();
}

void EventRelay::test_start(const Service& service, const Test& test) {
  if (finished_) return;
  Writer out(batch_);
  out.kind(Kind::kTestStart);
  out.service(service);
  out.test(test);
  sent();
}

void EventRelay::test_end(const Service& service, const Test& test) {
  if (finished_) return;
  Writer out(batch_);
  out.kind(Kind::kTestEnd);
  out.service(service);
  out.test(test);
  sent();
}

void EventRelay::element(const Holder& holder, std::string_view status) {
  if (finished_) return;
  Writer out(batch_);
  out.kind(Kind::kElement);
  out.holder(holder);
  out.text(status);
  sent();
}

void EventRelay::element_end(const Holder& holder, std::string_view status) {
  if (finished_) return;
  Writer out(batch_);
  out.kind(Kind::kElementEnd);
  out.holder(holder);
  out.text(status);
  sent();
}

void EventRelay::run_end() {
  if (finished_) return;
  Writer out(batch_);
  // run_end only writes its tag. The batch still waits until it is full or until stop() hands it
  // over.
  out.kind(Kind::kRunEnd);
  sent();
}

}  // namespace html
