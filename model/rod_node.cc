/*
 * Makes tree nodes in the report's arena and links them into lists. Every node constructor goes
 * through make_node, which takes a zero-filled object and stamps its kind; only the root is made
 * with new and given its initial file-table size. The list helpers accept only kinds that carry a
 * next link, ignore any other node without complaint, and keep tail on the node linked last, so
 * appending never walks. RodFileSlots puts small indexes in a vector and the rest in a map.
 */
#include "model/rod_node.h"

namespace {

constexpr std::int64_t kInitialFileTableSize = 100;

template <class T>
T* make_node(RodReport& report) {
  // T{} leaves kind at None, so the kind must be set after construction.
  T* node = report.arena.make<T>();
  node->kind = rod_kind_of<T>;
  return node;
}

// Report derives from RodNode directly and a None node may be a bare RodNode; every other kind's
// struct derives RodLinked, which makes the cast valid.
RodLinked* linked(RodNode* node) {
  // Every kind but Report and None is a list member.
  if (node == nullptr || node->kind == RodKind::None ||
      node->kind == RodKind::Report)
    return nullptr;
  return static_cast<RodLinked*>(node);
}

}  // namespace

const char* RodFileSlots::sparse_get(std::int64_t index) const {
  auto found = sparse_.find(index);
  return found == sparse_.end() ? nullptr : found->second;
}

void RodFileSlots::set(std::int64_t index, const char* text) {
  // Picks the slot by reference. An index in 0..4095 grows the vector to index+1 with nullptr
  // fillers (set(10) on an empty table gives 11 entries); any other index, negative or 5000, gets
  // a map entry.
  const char*& slot = [&]() -> const char*& {
    if (index >= 0 && index < kDenseSlots) {
      if (index >= static_cast<std::int64_t>(dense_.size())) dense_.resize(index + 1);
      return dense_[index];
    }
    return sparse_[index];
  }();
  // Only a slot that was empty adds to the count, so setting one index twice counts it once.
  if (slot == nullptr) ++count_;
  slot = text;
}

RodReport* rod_new_report() {
  // The arena is built as a member of the root. The kind defaults to None, so it is set here.
  auto* report = new RodReport;
  report->kind = RodKind::Report;
  report->file_table_size = kInitialFileTableSize;
  return report;
}

RodNote* rod_new_note(RodReport& report) { return make_node<RodNote>(report); }

RodCheck* rod_new_check(RodReport& report) {
  return make_node<RodCheck>(report);
}

RodElement* rod_new_element(RodReport& report, const char* name) {
  auto* element = make_node<RodElement>(report);
  // The name is copied into the arena, so the caller's buffer need not outlive the tree; nullptr
  // leaves the name absent.
  if (name != nullptr) element->name = report.arena.copy_text(name);
  return element;
}

RodList& rod_check_notes(RodReport& report, RodCheck& check) {
  if (check.note_list == nullptr) check.note_list = report.arena.make<RodList>();
  return *check.note_list;
}

// None and Report give nullptr: the root only comes from rod_new_report.
RodNode* rod_new_node(RodReport& report, RodKind kind) {
  switch (kind) {
    case RodKind::Note: return make_node<RodNote>(report);
    case RodKind::Check: return make_node<RodCheck>(report);
    case RodKind::StubCall: return make_node<RodStubCall>(report);
    case RodKind::Stub: return make_node<RodStub>(report);
    case RodKind::Environment: return make_node<RodEnvironment>(report);
    case RodKind::Element: return make_node<RodElement>(report);
    case RodKind::Test: return make_node<RodTest>(report);
    case RodKind::Service: return make_node<RodService>(report);
    case RodKind::FileEntry: return make_node<RodFileEntry>(report);
    case RodKind::None:
    case RodKind::Report: break;
  }
  return nullptr;
}

void rod_list_set_head(RodList& list, RodNode* node) {
  if (linked(node) == nullptr) return;
  // Both ends name the node. Whatever the list held before stays in the arena, unreachable.
  list.head = node;
  list.tail = node;
}

void rod_list_link_after(RodList& list, RodNode* previous, RodNode* node) {
  RodLinked* before = linked(previous);
  if (before == nullptr || linked(node) == nullptr) return;
  // tail moves to the node even when previous was not the last member, so everything after
  // previous is dropped.
  before->next = node;
  list.tail = node;
}

void rod_list_append(RodList& list, RodNode* node) {
  // An empty list is recognised by its tail alone.
  if (list.tail == nullptr)
    rod_list_set_head(list, node);
  else
    rod_list_link_after(list, list.tail, node);
}

// Only the head and tail are copied; the nodes and their next links are untouched.
void rod_list_move(RodList& from, RodList& to) {
  to = from;
  from = RodList{};
}
