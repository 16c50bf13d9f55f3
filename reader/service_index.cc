/*
 * Mirrors the services list as a vector and keeps, for each name and for the unnamed, a chain of
 * every service ever added under it. find then returns the earliest service still in the list
 * whose name is absent or equal to the one asked. Names map to chains through an open-addressing
 * table with linear probing. add truncates the mirror at the cut and appends, and first_alive
 * drops stale chain heads lazily.
 */
#include "reader/service_index.h"

#include <functional>

#include "model/rod_node.h"

// An entry is gone once the list was cut before its position or another service took that
// position.
bool ServiceIndex::alive(const Entry& entry) const {
  return entry.position < list_.size() && list_[entry.position] == entry.service;
}

// An entry that left the list never comes back, and entries added later
// stand later in the list than every surviving earlier one, so the first
// surviving entry is the earliest in list order.
std::optional<ServiceIndex::Match> ServiceIndex::first_alive(Chain& chain) {
  while (chain.first != kNone) {
    const Entry& entry = entries_[chain.first];
    if (alive(entry)) return Match{entry.service, entry.position};
    chain.first = entry.next;
  }
  chain.last = kNone;
  return std::nullopt;
}

void ServiceIndex::grow_table() {
  // The size stays a power of two, starting at 1024, so hash & mask picks a slot. Chains are
  // placed again from their stored hashes without hashing names again.
  std::vector<std::uint32_t> grown(table_.empty() ? 1024 : table_.size() * 2, 0);
  const std::size_t mask = grown.size() - 1;
  for (std::uint32_t number = 0; number < chains_.size(); ++number) {
    std::size_t slot = chains_[number].hash & mask;
    while (grown[slot] != 0) slot = (slot + 1) & mask;
    grown[slot] = number + 1;
  }
  table_ = std::move(grown);
}

ServiceIndex::Chain* ServiceIndex::chain_of(std::string_view name, bool create) {
  if (table_.empty()) {
    if (!create) return nullptr;
    grow_table();
  }
  const std::size_t hash = std::hash<std::string_view>{}(name);
  std::size_t mask = table_.size() - 1;
  std::size_t slot = hash & mask;
  for (; table_[slot] != 0; slot = (slot + 1) & mask) {
    Chain& chain = chains_[table_[slot] - 1];
    if (chain.hash == hash && chain.name == name) return &chain;
  }
  if (!create) return nullptr;
  chains_.push_back({name, hash});
  table_[slot] = static_cast<std::uint32_t>(chains_.size());
  // This keeps the load at most one half, so probing always reaches a free slot.
  if (chains_.size() * 2 > table_.size()) grow_table();
  return &chains_.back();
}

std::optional<ServiceIndex::Match> ServiceIndex::find(std::string_view name) {
  std::optional<Match> unnamed = first_alive(unnamed_);
  std::optional<Match> named;
  if (Chain* chain = chain_of(name, false)) named = first_alive(*chain);
  // Both may be alive; the lower position is the earlier one in list order.
  if (unnamed && named) return unnamed->position < named->position ? unnamed : named;
  return unnamed ? unnamed : named;
}

std::size_t ServiceIndex::add(RodService* service, std::optional<std::size_t> after) {
  // With after = 2, three members remain and the new one takes position 3; with no after, the list
  // empties and the new one takes position 0.
  list_.resize(after ? *after + 1 : 0);
  list_.push_back(service);
  const std::size_t position = list_.size() - 1;
  const char* name = service->name;
  // The chain keeps a view of the service's name, so that text must outlive the index.
  Chain& chain = name != nullptr ? *chain_of(name, true) : unnamed_;
  const auto number = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back({service, position, kNone});
  if (chain.first == kNone)
    chain.first = number;
  else
    entries_[chain.last].next = number;
  chain.last = number;
  return position;
}
