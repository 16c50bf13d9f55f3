#pragma once
// Where each service of a report lies in the spool of its pages, kept as
// the pass meets them and read back in order when the pages are laid out.
// A run of hundreds of thousands of services would otherwise hold them all
// until its end: they wait in unlinked files instead, failing services and
// passed ones apart (the order the pages show them), and memory keeps one
// bit a service, whether it failed.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "web/spool.h"

namespace html {

struct ServicePart {
  std::uint32_t index = 0;  // the service's place in the report, from 0
  bool ko = false;
  // Offsets in its class's spool: the part, its <summary>, and the links
  // (markers) written before its start and its end.
  std::uint64_t start = 0, summary_start = 0, summary_end = 0, end = 0;
  std::uint64_t markers_start = 0, markers_end = 0;
  // The places between its tests where a page may be cut, in the cuts of
  // its spool.
  std::uint32_t first_cut = 0, cut_count = 0;
  std::string name;  // cut short: what names the page that holds it
};

class ServiceParts {
 public:
  bool open(const std::string& directory);
  // Parts come in the report's order, each once its service has ended.
  void add(const ServicePart& part);
  std::uint32_t count() const { return count_; }
  bool ko(std::uint32_t index) const {
    return index < count_ && ((ko_bits_[index / 64] >> (index % 64)) & 1u) != 0;
  }
  // `on_part` for the failing (ko) or the passed parts, in the report's
  // order. False when the spool cannot be read.
  bool read(bool ko, const std::function<void(const ServicePart&)>& on_part);
  bool failed() const { return spools_[0].failed() || spools_[1].failed(); }

 private:
  Spool spools_[2];  // passed, failing
  std::vector<std::uint64_t> ko_bits_;
  std::uint32_t count_ = 0;
  std::string record_;
};

}  // namespace html
