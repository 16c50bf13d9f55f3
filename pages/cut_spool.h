#pragma once
// A spool whose bytes may be cut into pages at recorded places only. Each
// cut keeps the short names of the first and last rows since the cut
// before, which name the page those rows go on. The cuts wait in a spool
// of their own: one every 192 KiB of rows, a report of gigabytes has tens
// of thousands.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "web/spool.h"

namespace html {

// How many bytes of a name stand for a row where a list names the pages
// by their first and last rows.
inline constexpr std::size_t kCutNameBytes = 40;

struct CutSpool {
  struct Cut {
    std::uint64_t offset;
    std::uint64_t markers;  // links before it
    std::string first = {}, last = {};
  };
  // The cuts of a spool, one record of a fixed size each.
  class Cuts {
   public:
    bool open(const std::string& directory) { return spool_.open(directory); }
    void push_back(const Cut& cut);
    std::uint32_t size() const { return count_; }
    std::uint64_t last_offset() const { return last_offset_; }  // 0 when none
    // `on_cut` for the cuts [first, first + count), in order; false when
    // they cannot be read.
    bool read(std::uint32_t first, std::uint32_t count, const std::function<void(const Cut&)>& on_cut);
    bool failed() const { return spool_.failed(); }

   private:
    Spool spool_;
    std::uint32_t count_ = 0;
    std::uint64_t last_offset_ = 0;
    std::string record_;
  };

  Spool spool;
  std::uint64_t markers = 0;
  Cuts cuts;

  bool open(const std::string& directory) { return spool.open(directory) && cuts.open(directory); }
  bool failed() const { return spool.failed() || cuts.failed(); }
  // After a row named `name`: a place between two rows, kept as a cut when
  // far enough from the last.
  void may_cut(std::string_view name = {});
  // The rows after the last cut, as a cut at the end of the spool.
  Cut rest() const;

 private:
  // The names' first bytes only, enough to cut them at a character.
  std::string first_, last_;
  bool rows_ = false;  // any row since the last cut
};

}  // namespace html
