#pragma once
// The tree of one ROD file: one Report root, its services, their tests, the
// tests' elements and below them checks, environments, stubs and calls, with
// note lists on every level. Texts are NUL-terminated byte strings in the
// file's own 8-bit encoding; nullptr means absent. Every node and text lives
// in the root's arena; `file` fields borrow texts of the root's file table.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/rod_arena.h"

enum class RodKind : std::uint32_t {
  None = 0,
  Note = 1,
  Check = 2,
  StubCall = 3,
  Stub = 4,
  Environment = 5,
  Element = 6,
  Test = 7,
  Service = 8,
  FileEntry = 9,
  Report = 10,
};

struct RodNode {
  RodKind kind = RodKind::None;
};

// A singly linked list in file order; `tail` lets the reader extend it at
// its end without walking it.
struct RodList {
  RodNode* head = nullptr;
  RodNode* tail = nullptr;
};

struct RodLinked : RodNode {
  RodNode* next = nullptr;
};

struct RodNote : RodLinked {
  const char* text = nullptr;
  char mark = 0;  // 'C', 'R', 'K', 'T', 'S' or 'A'
};

// Checks are by far the most numerous nodes, so the narrow fields come last
// where they pack together. Script lines come from 32-bit position records.
struct RodCheck : RodLinked {
  const char* name = nullptr;
  const char* file = nullptr;
  RodList notes;
  const char* init_text = nullptr;
  const char* va_text = nullptr;
  const char* v1_text = nullptr;
  const char* v2_text = nullptr;
  const char* verdict = nullptr;
  std::int32_t line = 0;
  std::int8_t is_coverage = 0;
  std::int8_t is_sql_row = 0;
  std::int8_t is_table_end = 0;
};

struct RodStubCall : RodLinked {
  const char* name = nullptr;
  RodList checks;
};

struct RodStub : RodLinked {
  const char* name = nullptr;
  std::int64_t line = 0;
  const char* file = nullptr;
  const char* va_text = nullptr;
  const char* v1_text = nullptr;
  const char* v2_text = nullptr;
  const char* verdict = nullptr;
  RodList calls;
};

struct RodEnvironment : RodLinked {
  const char* name = nullptr;
  std::int64_t line = 0;
  const char* file = nullptr;
  RodList checks;
};

struct RodElement : RodLinked {
  const char* name = nullptr;
  std::int64_t line = 0;
  const char* file = nullptr;
  RodList notes;
  RodList checks;
  RodList environments;
  RodList stubs;
};

struct RodTest : RodLinked {
  const char* name = nullptr;
  std::int64_t line = 0;
  const char* file = nullptr;
  RodList notes;
  RodList coverage_lines;
  const char* ft_text = nullptr;
  const char* status = nullptr;
  const char* test_abort_cause = nullptr;
  const char* service_abort_cause = nullptr;
  const char* dt_text = nullptr;
  const char* vi_text = nullptr;
  const char* ei_text = nullptr;
  const char* ic_text = nullptr;
  RodList elements;
};

struct RodService : RodLinked {
  const char* name = nullptr;
  std::int64_t line = 0;
  const char* file = nullptr;
  RodList notes;
  RodList coverage_lines;
  RodList tf_lines;
  const char* type = nullptr;
  const char* status = nullptr;
  const char* te_text = nullptr;
  const char* tv_text = nullptr;
  const char* tc_text = nullptr;
  const char* ti_text = nullptr;
  const char* label = nullptr;
  RodList tests;
};

struct RodFileEntry : RodLinked {
  const char* name = nullptr;
  const char* path = nullptr;
  const char* fa_text = nullptr;
};

// Slot texts of the file table. Low indexes, the usual case, sit in a
// vector; any other index is kept in a map, so that memory follows the
// number of slots set, never the size of an index.
class RodFileSlots {
 public:
  const char* get(std::int64_t index) const;
  void set(std::int64_t index, const char* text);
  std::size_t count() const { return count_; }

 private:
  static constexpr std::int64_t kDenseSlots = 4096;
  std::vector<const char*> dense_;
  std::unordered_map<std::int64_t, const char*> sparse_;
  std::size_t count_ = 0;
};

// The root owns the arena and therefore the whole tree. It is the only node
// allocated on the heap by itself; rod_release deletes it.
struct RodReport : RodNode {
  const char* name = nullptr;
  RodList notes;
  RodList coverage_lines;
  const char* rod_path = nullptr;
  const char* version = nullptr;
  const char* tg_text = nullptr;
  const char* source_file = nullptr;
  const char* source_version = nullptr;
  const char* ptu_file = nullptr;
  const char* ptu_version = nullptr;
  const char* tool_version = nullptr;
  const char* target = nullptr;
  const char* prepro_date = nullptr;
  const char* run_date = nullptr;
  const char* postpro_date = nullptr;
  const char* cp_text = nullptr;
  const char* op_text = nullptr;
  const char* fo_text = nullptr;
  const char* te_text = nullptr;
  const char* tv_text = nullptr;
  const char* tc_text = nullptr;
  const char* ti_text = nullptr;
  RodList files;
  RodList services;

  // Slot count of the file table: 100 at creation, doubled until an index
  // fits. Only the slots that were set are stored, so a huge index costs no
  // memory. Displaced slot texts stay in the arena until the release.
  std::int64_t file_table_size = 0;
  RodFileSlots file_table;

  RodArena arena;
};

// Returns the slot text, or nullptr when the slot is unset or out of range.
const char* rod_file_table_slot(const RodReport& report, std::int64_t index);

// Constructors. Each node comes zero-filled from the report's arena with its
// kind set; the root comes from rod_new_report.
RodReport* rod_new_report();
RodNote* rod_new_note(RodReport& report);
RodCheck* rod_new_check(RodReport& report);
RodElement* rod_new_element(RodReport& report, const char* name);
RodNode* rod_new_node(RodReport& report, RodKind kind);

// List linking as the reader does it: setting the head replaces whatever the
// list held; linking after a member of `list` cuts off whatever followed it.
void rod_list_set_head(RodList& list, RodNode* node);
void rod_list_link_after(RodList& list, RodNode* member, RodNode* node);
void rod_list_append(RodList& list, RodNode* node);

template <class T> inline constexpr RodKind rod_kind_of = RodKind::None;
template <> inline constexpr RodKind rod_kind_of<RodNote> = RodKind::Note;
template <> inline constexpr RodKind rod_kind_of<RodCheck> = RodKind::Check;
template <> inline constexpr RodKind rod_kind_of<RodStubCall> = RodKind::StubCall;
template <> inline constexpr RodKind rod_kind_of<RodStub> = RodKind::Stub;
template <> inline constexpr RodKind rod_kind_of<RodEnvironment> = RodKind::Environment;
template <> inline constexpr RodKind rod_kind_of<RodElement> = RodKind::Element;
template <> inline constexpr RodKind rod_kind_of<RodTest> = RodKind::Test;
template <> inline constexpr RodKind rod_kind_of<RodService> = RodKind::Service;
template <> inline constexpr RodKind rod_kind_of<RodFileEntry> = RodKind::FileEntry;
template <> inline constexpr RodKind rod_kind_of<RodReport> = RodKind::Report;

// Typed access after a kind check: a node of one kind never answers for
// another; no node gives nullptr.
template <class T>
T* rod_as(RodNode* node) {
  return node != nullptr && node->kind == rod_kind_of<T> ? static_cast<T*>(node)
                                                         : nullptr;
}

// Moves the nodes of `from` onto `to` (replacing what it held); `from` ends empty.
void rod_list_move(RodList& from, RodList& to);
