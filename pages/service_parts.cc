/*
 * Keeps each service's part as a binary record in the spool of its class, passed or failing, plus
 * one bit per service saying whether it failed. add encodes the fixed fields in the host's byte
 * order and then the name. read walks a spool in pieces and decodes whole records into one reused
 * ServicePart. open must succeed before add, and read follows the adds.
 */
#include "pages/service_parts.h"

#include <algorithm>
#include <cstring>

namespace html {
namespace {

// A record: the fixed fields one after another, then the name.
constexpr std::size_t kFixed = 4 + 6 * 8 + 3 * 4;
constexpr std::size_t kReadPiece = 256u << 10;

template <typename T>
void put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
T take(const char*& at) {
  T value;
  // memcpy rather than a cast, since a record's fields sit at any alignment in the window.
  std::memcpy(&value, at, sizeof value);
  at += sizeof value;
  return value;
}

}  // namespace

bool ServiceParts::open(const std::string& directory) {
  return spools_[0].open(directory) && spools_[1].open(directory);
}

void ServiceParts::add(const ServicePart& part) {
  // One buffer reused for every record, cleared and then refilled.
  record_.clear();
  put(record_, part.index);
  for (std::uint64_t value :
       {part.start, part.summary_start, part.summary_end, part.end, part.markers_start, part.markers_end}) {
    put(record_, value);
  }
  put(record_, part.first_cut);
  put(record_, part.cut_count);
  put(record_, static_cast<std::uint32_t>(part.name.size()));
  record_ += part.name;
  spools_[part.ko ? 1 : 0].append(record_);
  // A new word every 64 services: service 64 sets bit 0 of word 1, and a passed service leaves its
  // bit at 0.
  if (count_ % 64 == 0) ko_bits_.push_back(0);
  if (part.ko) ko_bits_.back() |= std::uint64_t{1} << (count_ % 64);
  ++count_;
}

bool ServiceParts::read(bool ko, const std::function<void(const ServicePart&)>& on_part) {
  Spool& spool = spools_[ko ? 1 : 0];
  const std::uint64_t size = spool.size();
  std::string window;
  ServicePart part;
  part.ko = ko;
  std::uint64_t at = 0;
  while (at < size) {
    // Pieces start at a record; one cut by the piece's end is read again
    // at the start of the next.
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(size - at, kReadPiece));
    if (!spool.read(at, length, window)) return false;
    std::size_t used = 0;
    while (window.size() - used >= kFixed) {
      const char* field = window.data() + used;
      std::uint32_t name_size;
      // The name's length is peeked before anything is decoded, so a record whose name runs past
      // the window is left untouched.
      std::memcpy(&name_size, field + kFixed - 4, sizeof name_size);
      // Breaking here leaves `used` at that record's first byte, so the next piece starts there.
      if (window.size() - used - kFixed < name_size) break;
      part.index = take<std::uint32_t>(field);
      part.start = take<std::uint64_t>(field);
      part.summary_start = take<std::uint64_t>(field);
      part.summary_end = take<std::uint64_t>(field);
      part.end = take<std::uint64_t>(field);
      part.markers_start = take<std::uint64_t>(field);
      part.markers_end = take<std::uint64_t>(field);
      part.first_cut = take<std::uint32_t>(field);
      part.cut_count = take<std::uint32_t>(field);
      // The 4 bytes skipped are the name's length, already peeked.
      part.name.assign(field + 4, name_size);
      on_part(part);
      used += kFixed + name_size;
    }
    // Names are short: a record that does not fit a piece is a damaged
    // spool.
    if (used == 0) return false;
    at += used;
  }
  return true;
}

}  // namespace html
