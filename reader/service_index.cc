#include "reader/service_index.h"

#include "model/rod_node.h"

bool ServiceIndex::alive(const Entry& entry) const {
  return entry.position < list_.size() && list_[entry.position] == entry.service;
}

// An entry that left the list never comes back, and entries added later
// stand later in the list than every surviving earlier one, so the first
// surviving entry is the earliest in list order.
std::optional<ServiceIndex::Match> ServiceIndex::first_alive(Entries& entries) {
  while (entries.first < entries.entries.size()) {
    const Entry& entry = entries.entries[entries.first];
    if (alive(entry)) return Match{entry.service, entry.position};
    ++entries.first;
  }
  return std::nullopt;
}

std::optional<ServiceIndex::Match> ServiceIndex::find(std::string_view name) {
  std::optional<Match> unnamed = first_alive(unnamed_);
  std::optional<Match> named;
  if (auto found = named_.find(name); found != named_.end())
    named = first_alive(found->second);
  if (unnamed && named)
    return unnamed->position < named->position ? unnamed : named;
  return unnamed ? unnamed : named;
}

std::size_t ServiceIndex::add(RodService* service, std::optional<std::size_t> after) {
  list_.resize(after ? *after + 1 : 0);
  list_.push_back(service);
  std::size_t position = list_.size() - 1;
  Entries& entries =
      service->name != nullptr ? named_[std::string_view(service->name)] : unnamed_;
  entries.entries.push_back({service, position});
  return position;
}
