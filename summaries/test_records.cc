#include "summaries/test_records.h"

#include <algorithm>
#include <cstring>

#include "summaries/summary_format.h"

namespace html {
namespace {

constexpr std::size_t kPiece = 1u << 20;

void put32(std::string& out, std::uint32_t value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); }

// A text as the report's summary holds it, so that a reader of records
// gets what a reader of the summary gets.
void put_text(std::string& out, std::string_view text) {
  std::string scratch;
  const std::string_view kept = summary::kept_text(text, scratch);
  put32(out, static_cast<std::uint32_t>(kept.size()));
  out.append(kept);
}

void put_texts(std::string& out, const std::vector<std::string>& texts) {
  put32(out, static_cast<std::uint32_t>(texts.size()));
  for (const std::string& text : texts) put_text(out, text);
}

// The fields of one record, read in order; false once one does not fit.
class Fields {
 public:
  explicit Fields(std::string_view bytes) : bytes_(bytes), at_(sizeof(std::uint32_t)) {}

  bool u32(std::uint32_t& value) {
    if (bytes_.size() - at_ < sizeof value) return false;
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  bool text(std::string_view& value) {
    std::uint32_t length = 0;
    if (!u32(length) || bytes_.size() - at_ < length) return false;
    value = bytes_.substr(at_, length);
    at_ += length;
    return true;
  }
  bool texts(std::vector<std::string_view>& values) {
    std::uint32_t count = 0;
    if (!u32(count)) return false;
    values.clear();
    for (std::uint32_t index = 0; index < count; ++index) {
      std::string_view value;
      if (!text(value)) return false;
      values.push_back(value);
    }
    return true;
  }
  bool whole() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_;
};

// The records of [from, to) of a spool, one after another, read a piece at
// a time: a record cut by the end of a piece is read again at the start of
// the next, and one longer than a piece gets a piece of its own.
class Cursor {
 public:
  Cursor(Spool& spool, std::uint64_t from, std::uint64_t to) : spool_(spool), from_(from), to_(to) {}

  // The next record, or false at the end (`broken` tells why).
  bool next(std::string_view& record) {
    std::uint32_t length = 0;
    if (piece_.size() - at_ < sizeof length || piece_.size() - at_ < peek_length()) {
      if (!refill()) return false;
    }
    length = peek_length();
    record = std::string_view(piece_).substr(at_, length);
    at_ += length;
    return true;
  }
  bool broken() const { return broken_; }

 private:
  std::uint32_t peek_length() const {
    std::uint32_t length = 0;
    if (piece_.size() - at_ >= sizeof length) std::memcpy(&length, piece_.data() + at_, sizeof length);
    return length;
  }
  bool refill() {
    from_ += at_;
    at_ = 0;
    piece_.clear();
    if (from_ >= to_) return false;
    std::uint32_t length = 0;
    if (to_ - from_ < sizeof length || !spool_.read(from_, sizeof length, piece_)) return fail();
    std::memcpy(&length, piece_.data(), sizeof length);
    if (length < sizeof length || length > to_ - from_) return fail();
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(to_ - from_, std::max<std::size_t>(kPiece, length)));
    if (!spool_.read(from_, want, piece_)) return fail();
    // Only whole records: what a piece cuts is read with the next one.
    std::size_t whole = 0;
    while (piece_.size() - whole >= sizeof length) {
      std::memcpy(&length, piece_.data() + whole, sizeof length);
      if (length < sizeof length) return fail();
      if (piece_.size() - whole < length) break;
      whole += length;
    }
    piece_.resize(whole);
    return true;
  }
  bool fail() {
    broken_ = true;
    piece_.clear();
    return false;
  }

  Spool& spool_;
  std::uint64_t from_, to_;
  std::string piece_;
  std::size_t at_ = 0;
  bool broken_ = false;
};

}  // namespace

void TestRecords::add(std::uint32_t service_number, std::uint32_t test_number, bool passed, std::string_view service,
                      std::string_view test, const std::vector<std::string>& requirements) {
  // The record's length first: a reader finds the next without parsing.
  record_.clear();
  put32(record_, 0);
  put32(record_, service_number);
  put32(record_, test_number);
  put32(record_, passed ? 1 : 0);
  put_text(record_, service);
  put_text(record_, test);
  put_texts(record_, requirements);
  const auto length = static_cast<std::uint32_t>(record_.size());
  std::memcpy(record_.data(), &length, sizeof length);
  tests_.append(record_);
}

void TestRecords::add_service(std::uint32_t service_number, const std::vector<std::string>& requirements) {
  record_.clear();
  put32(record_, 0);
  put32(record_, service_number);
  put_texts(record_, requirements);
  const auto length = static_cast<std::uint32_t>(record_.size());
  std::memcpy(record_.data(), &length, sizeof length);
  services_.append(record_);
}

bool TestRecords::for_each(const RecordedRange& range, const std::function<void(const TestRecord&)>& on_test) const {
  Cursor tests(tests_, range.from, range.to), services(services_, range.services_from, range.services_to);
  TestRecord record;
  // The services come in the order of their numbers, as the tests do: the
  // two lists are walked side by side.
  std::uint32_t service_number = 0;
  std::vector<std::string_view> service_requirements;
  bool services_left = true;
  std::string_view bytes;
  while (tests.next(bytes)) {
    Fields fields(bytes);
    std::uint32_t passed = 0;
    if (!fields.u32(record.service_number) || !fields.u32(record.test_number) || !fields.u32(passed) ||
        !fields.text(record.service) || !fields.text(record.test) || !fields.texts(record.requirements) ||
        !fields.whole()) {
      return false;
    }
    record.passed = passed != 0;
    while (services_left && service_number < record.service_number) {
      std::string_view service;
      if (!services.next(service)) {
        services_left = false;
        if (services.broken()) return false;
        break;
      }
      Fields service_fields(service);
      if (!service_fields.u32(service_number) || !service_fields.texts(service_requirements) ||
          !service_fields.whole()) {
        return false;
      }
    }
    record.service_requirements.clear();
    if (service_number == record.service_number) record.service_requirements = service_requirements;
    on_test(record);
  }
  return !tests.broken();
}

}  // namespace html
