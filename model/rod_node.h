#pragma once
// The tree of one ROD file: one Report root, its services, their tests, the
// tests' elements and below them checks, environments, stubs and calls, with
// note lists on every level. Texts are NUL-terminated byte strings in the
// file's own 8-bit encoding; nullptr means absent. Every node and text lives
// in the root's arena; `file` fields borrow texts of the root's file table.
//
// Nodes are the bulk of a big file's memory, so they hold 32-bit unit
// numbers of the tree space (RodRef, RodText) where pointers would be, and
// 32-bit script lines: each kind is about half what pointers would make it.

#include <cassert>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/rod_arena.h"

enum class RodKind : std::uint8_t {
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
  // A check's marks. They sit in the bytes of the node's first word that the
  // kind leaves free, where they cost nothing: checks are most of a tree, and
  // this keeps one within 48 bytes. Zero in every other kind.
  std::int8_t is_coverage = 0;
  std::int8_t is_sql_row = 0;
  std::int8_t is_table_end = 0;
};

// A node of the tree space, read and written like a pointer.
template <class T>
class RodRef {
 public:
  RodRef() = default;
  RodRef(T* node) : unit_(rod_unit_of(node)) {
    // Only nodes made by an arena can be referred to; the root is no member.
    assert(node == nullptr || rod_in_space(node));
  }
  operator T*() const { return reinterpret_cast<T*>(rod_address_of(unit_)); }
  T* operator->() const { return *this; }

 private:
  std::uint32_t unit_ = 0;
};

// A text, read and written like a `const char*`. A text from outside the
// tree space (a fixed text of the program) is stored there once on the way.
class RodText {
 public:
  RodText() = default;
  RodText(const char* text) : unit_(unit_of(text)) {}
  operator const char*() const { return reinterpret_cast<const char*>(rod_address_of(unit_)); }

 private:
  static std::uint32_t unit_of(const char* text) {
    if (text == nullptr) return 0;
    return rod_unit_of(rod_in_space(text) ? text : rod_space_text(text));
  }
  std::uint32_t unit_ = 0;
};

// A script line of a position record; those are 32-bit.
using RodLine = std::int32_t;

// A singly linked list in file order; `tail` lets the reader extend it at
// its end without walking it.
struct RodList {
  RodRef<RodNode> head;
  RodRef<RodNode> tail;
};

struct RodLinked : RodNode {
  RodRef<RodNode> next;
};

struct RodNote : RodLinked {
  RodText text;
  char mark = 0;  // 'C', 'R', 'K', 'T', 'S' or 'A'
};

// A test-script position that nodes share: every node of one kind read
// after one position record (and before the next) names the same.
struct RodPlace {
  RodText file;
  RodLine line = 0;
};

// The kinds below a test are most of a tree's nodes and seldom have a
// position of their own: they refer to a shared place instead of holding
// file and line, which keeps each on a multiple of the 8-byte unit.
struct RodPlacedLinked : RodLinked {
  RodRef<RodPlace> place;  // none: no position

  RodLine line() const { return place != nullptr ? place->line : 0; }
  const char* file() const { return place != nullptr ? place->file : nullptr; }
};

// Few checks have notes either: their list is held apart too, which keeps a
// check within 40 bytes.
struct RodCheck : RodPlacedLinked {
  RodText name;
  RodRef<RodList> note_list;  // made with the check's first note
  RodText init_text;
  RodText va_text;
  RodText v1_text;
  RodText v2_text;
  RodText verdict;

  RodNode* notes() const { return note_list != nullptr ? note_list->head : nullptr; }
};

struct RodStubCall : RodLinked {
  RodText name;
  RodList checks;
};

struct RodStub : RodPlacedLinked {
  RodText name;
  RodText va_text;
  RodText v1_text;
  RodText v2_text;
  RodText verdict;
  RodList calls;
};

struct RodEnvironment : RodPlacedLinked {
  RodText name;
  RodList checks;
};

struct RodElement : RodPlacedLinked {
  RodText name;
  RodList notes;
  RodList checks;
  RodList environments;
  RodList stubs;
};

struct RodTest : RodLinked {
  RodText name;
  RodLine line = 0;
  RodText file;
  RodList notes;
  RodList coverage_lines;
  RodText ft_text;
  RodText status;
  RodText test_abort_cause;
  RodText service_abort_cause;
  RodText dt_text;
  RodText vi_text;
  RodText ei_text;
  RodText ic_text;
  RodList elements;
  // The writer asks a test's verdict for its service's counts, its own
  // entry and the run's status; the walk below the test is done once. The
  // tree is complete before any verdict is asked, so the kept answer stays
  // right. 0 until asked, then the verdict plus one. Threads that format
  // parts of one report may settle it at once: it is read and written
  // atomically, and they all find the same.
  std::int8_t kept_verdict = 0;
  // The ROD lines read while the test was open, at most 65535: about how
  // much report it makes, so that the writer can share out the work without
  // walking the tree first.
  std::uint16_t line_span = 0;
};

struct RodService : RodLinked {
  RodText name;
  RodLine line = 0;
  RodText file;
  RodList notes;
  RodList coverage_lines;
  RodList tf_lines;
  RodText type;
  RodText status;
  RodText te_text;
  RodText tv_text;
  RodText tc_text;
  RodText ti_text;
  RodText label;
  RodList tests;
  // The ROD lines read while the service was open, every time it was
  // (re)opened, at most 2^32-1. A test is only open while its service is,
  // so this is never less than its tests' spans: the writer weighs a
  // service without walking its tests.
  std::uint32_t line_span = 0;
};

struct RodFileEntry : RodLinked {
  RodText name;
  RodText path;
  RodText fa_text;
};

static_assert(sizeof(RodNode) == 4 && sizeof(RodNote) == 16 && sizeof(RodCheck) == 40 &&
                  sizeof(RodElement) == 48 && sizeof(RodStub) == 40 &&
                  sizeof(RodEnvironment) == 24,
              "tree nodes hold 32-bit fields without padding");

// Slot texts of the file table. Low indexes, the usual case, sit in a
// vector; any other index is kept in a map, so that memory follows the
// number of slots set, never the size of an index.
class RodFileSlots {
 public:
  const char* get(std::int64_t index) const {
    if (index >= 0 && index < static_cast<std::int64_t>(dense_.size())) return dense_[index];
    return sparse_get(index);
  }
  void set(std::int64_t index, const char* text);
  std::size_t count() const { return count_; }

 private:
  static constexpr std::int64_t kDenseSlots = 4096;
  const char* sparse_get(std::int64_t index) const;
  std::vector<const char*> dense_;
  std::unordered_map<std::int64_t, const char*> sparse_;
  std::size_t count_ = 0;
};

// The root owns the arena and therefore the whole tree. It is the only node
// allocated on the heap by itself; rod_release deletes it. Being one, it
// keeps plain pointers.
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
inline const char* rod_file_table_slot(const RodReport& report, std::int64_t index) {
  if (index < 0 || index >= report.file_table_size) return nullptr;
  return report.file_table.get(index);
}

// Constructors. Each node comes zero-filled from the report's arena with its
// kind set; the root comes from rod_new_report.
RodReport* rod_new_report();
RodNote* rod_new_note(RodReport& report);
RodCheck* rod_new_check(RodReport& report);
RodElement* rod_new_element(RodReport& report, const char* name);
// The check's note list, made when first asked for.
RodList& rod_check_notes(RodReport& report, RodCheck& check);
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
