#pragma once
// Finds, for a new service name, the first service in list order whose name
// is absent or equal, in constant time per record. The services list only
// ever changes by replacing its head or by linking after a member, which
// cuts off everything after it; the index mirrors the list as a vector and
// treats entries beyond the cut as gone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct RodService;

class ServiceIndex {
 public:
  struct Match {
    RodService* service;
    std::size_t position;
  };

  std::optional<Match> find(std::string_view name);

  // Records the service as the new head (`after` empty) or as linked after
  // the member at position `*after`; returns its position.
  std::size_t add(RodService* service, std::optional<std::size_t> after);

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // The services of one name (or of no name) in the order they were made,
  // chained through `next`; `first` skips those known to be gone.
  struct Entry {
    RodService* service;
    std::size_t position;
    std::uint32_t next;
  };
  struct Chain {
    std::string_view name;
    std::size_t hash = 0;
    std::uint32_t first = kNone;
    std::uint32_t last = kNone;
  };

  bool alive(const Entry& entry) const;
  std::optional<Match> first_alive(Chain& chain);
  // The chain of a name, made on demand when `create`; nullptr otherwise.
  Chain* chain_of(std::string_view name, bool create);
  void grow_table();

  std::vector<RodService*> list_;
  std::vector<Entry> entries_;
  std::vector<Chain> chains_;
  // Open addressing: chain number plus one, 0 for a free slot.
  std::vector<std::uint32_t> table_;
  Chain unnamed_;
};
