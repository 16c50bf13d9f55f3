#include "pages/cut_spool.h"

#include <algorithm>
#include <cstring>

#include "web/valid_text.h"

namespace html {
namespace {

// A page may be cut where at least this much came since the last cut.
constexpr std::uint64_t kCutSpacing = 192u << 10;
// A name as cut_text leaves it: kCutNameBytes and an ellipsis at most.
constexpr std::size_t kNameField = 1 + kCutNameBytes + 3;
constexpr std::size_t kRecord = 2 * 8 + 2 * kNameField;
constexpr std::uint32_t kReadCuts = 128;

void put_name(char* field, std::string_view name) {
  const std::size_t size = std::min(name.size(), kNameField - 1);
  field[0] = static_cast<char>(size);
  std::memcpy(field + 1, name.data(), size);
  std::memset(field + 1 + size, 0, kNameField - 1 - size);
}

}  // namespace

void CutSpool::may_cut(std::string_view name) {
  // One byte past the cut, so that cut_text still sees a name too long.
  name = name.substr(0, kCutNameBytes + 1);
  if (!rows_) first_.assign(name);
  last_.assign(name);
  rows_ = true;
  if (spool.size() - cuts.last_offset() >= kCutSpacing) {
    cuts.push_back(rest());
    rows_ = false;
  }
}

CutSpool::Cut CutSpool::rest() const {
  if (!rows_) return Cut{spool.size(), markers};
  return Cut{spool.size(), markers, cut_text(first_, kCutNameBytes), cut_text(last_, kCutNameBytes)};
}

void CutSpool::Cuts::push_back(const Cut& cut) {
  record_.resize(kRecord);
  std::memcpy(record_.data(), &cut.offset, 8);
  std::memcpy(record_.data() + 8, &cut.markers, 8);
  put_name(record_.data() + 16, cut.first);
  put_name(record_.data() + 16 + kNameField, cut.last);
  spool_.append(record_);
  last_offset_ = cut.offset;
  ++count_;
}

bool CutSpool::Cuts::read(std::uint32_t first, std::uint32_t count, const std::function<void(const Cut&)>& on_cut) {
  std::string records;
  Cut cut{0, 0};
  for (std::uint32_t done = 0; done < count;) {
    const std::uint32_t batch = std::min(count - done, kReadCuts);
    if (!spool_.read(std::uint64_t{first + done} * kRecord, std::size_t{batch} * kRecord, records)) return false;
    for (const char* at = records.data(); at < records.data() + records.size(); at += kRecord) {
      std::memcpy(&cut.offset, at, 8);
      std::memcpy(&cut.markers, at + 8, 8);
      cut.first.assign(at + 17, static_cast<unsigned char>(at[16]));
      cut.last.assign(at + 17 + kNameField, static_cast<unsigned char>(at[16 + kNameField]));
      on_cut(cut);
    }
    done += batch;
  }
  return true;
}

}  // namespace html
