#pragma once
// Finds, for a new service name, the first service in list order whose name
// is absent or equal, in constant time per record. The services list only
// ever changes by replacing its head or by linking after a member, which
// cuts off everything after it; the index mirrors the list as a vector and
// treats entries beyond the cut as gone.

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>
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
  struct Entry {
    RodService* service;
    std::size_t position;
  };
  // Entries in insertion order; `first` skips those known to be gone.
  struct Entries {
    std::vector<Entry> entries;
    std::size_t first = 0;
  };

  bool alive(const Entry& entry) const;
  std::optional<Match> first_alive(Entries& entries);

  std::vector<RodService*> list_;
  std::unordered_map<std::string_view, Entries> named_;
  Entries unnamed_;
};
