/*
 * Accessors that take any node and answer with a field of the kinds that have it, and with nullptr
 * or 0 for any other kind. Each one checks the kind through rod_as or a switch on rod_kind before
 * casting, so a node is never read as another kind. List accessors give only the head; callers
 * follow next. Checks, stubs, environments and elements read their position through the shared
 * place, while tests and services hold their own. The value-text accessors are the only writers:
 * on a stub they store "0" in an empty field.
 */
#include "model/rod_queries.h"

namespace {

// Field of one kind, or `fallback` for any other node.
template <class T, class Field>
auto field(RodNode* node, Field T::*member, Field fallback = Field{}) {
  // rod_as gives nullptr for a null node and for any other kind, so fallback answers both. By
  // default it is the value-initialised Field: nullptr for texts and 0 for numbers and marks.
  T* typed = rod_as<T>(node);
  return typed != nullptr ? typed->*member : fallback;
}

template <class T>
RodNode* list(RodNode* node, RodList T::*member) {
  // Gives only the head of the list; an empty list or another kind gives nullptr.
  T* typed = rod_as<T>(node);
  return typed != nullptr ? (typed->*member).head : nullptr;
}

// The kinds that refer to a shared place: checks, stubs, environments and
// elements.
RodPlacedLinked* placed(RodNode* node) {
  // These four kinds derive RodPlacedLinked, so the static_cast is valid; any other kind gets
  // nullptr.
  switch (rod_kind(node)) {
    case RodKind::Check:
    case RodKind::Stub:
    case RodKind::Environment:
    case RodKind::Element: return static_cast<RodPlacedLinked*>(node);
    default: return nullptr;
  }
}

// Shared shape of Test and Service: the position fields.
template <class F>
auto with_positioned(RodNode* node, F&& get) -> decltype(get(rod_as<RodTest>(node))) {
  // Test and Service have same-named line and file fields but no common base, so the generic
  // lambda is instantiated for each. Any other node returns a value-initialised result: 0 or
  // nullptr.
  if (auto* n = rod_as<RodTest>(node)) return get(n);
  if (auto* n = rod_as<RodService>(node)) return get(n);
  return {};
}

// A stub answers a missing value text with "0" and keeps it in the field,
// so later calls and the integer readings see the same text. The text is
// immutable and shared, which makes it owned by every stub at no cost.
constexpr const char* kStubDefaultText = "0";

const char* value_text(RodNode* node, RodText RodCheck::*check_field,
                       RodText RodStub::*stub_field) {
  // A check answers with its field as it stands, absent included; only stubs get the default.
  if (auto* check = rod_as<RodCheck>(node)) return check->*check_field;
  if (auto* stub = rod_as<RodStub>(node)) {
    // The cast compares the stored unit through the RodText conversion. On the first read of an
    // empty field, "0" lies outside the tree space, so storing it copies it there once; every
    // later read returns that same text.
    if (static_cast<const char*>(stub->*stub_field) == nullptr)
      stub->*stub_field = kStubDefaultText;
    return stub->*stub_field;
  }
  return nullptr;
}

}  // namespace

RodNode* rod_files(RodNode* n) { return list(n, &RodReport::files); }
RodNode* rod_services(RodNode* n) { return list(n, &RodReport::services); }
const char* rod_version(RodNode* n) { return field(n, &RodReport::version); }
const char* rod_tg_text(RodNode* n) { return field(n, &RodReport::tg_text); }
const char* rod_source_file(RodNode* n) { return field(n, &RodReport::source_file); }
const char* rod_source_version(RodNode* n) { return field(n, &RodReport::source_version); }
const char* rod_ptu_file(RodNode* n) { return field(n, &RodReport::ptu_file); }
const char* rod_ptu_version(RodNode* n) { return field(n, &RodReport::ptu_version); }
const char* rod_tool_version(RodNode* n) { return field(n, &RodReport::tool_version); }
const char* rod_target(RodNode* n) { return field(n, &RodReport::target); }
const char* rod_prepro_date(RodNode* n) { return field(n, &RodReport::prepro_date); }
const char* rod_run_date(RodNode* n) { return field(n, &RodReport::run_date); }
const char* rod_postpro_date(RodNode* n) { return field(n, &RodReport::postpro_date); }
const char* rod_cp_text(RodNode* n) { return field(n, &RodReport::cp_text); }
const char* rod_op_text(RodNode* n) { return field(n, &RodReport::op_text); }
RodNode* rod_tests(RodNode* n) { return list(n, &RodService::tests); }
RodNode* rod_tf_lines(RodNode* n) { return list(n, &RodService::tf_lines); }
const char* rod_type(RodNode* n) { return field(n, &RodService::type); }
RodNode* rod_elements(RodNode* n) { return list(n, &RodTest::elements); }
const char* rod_ft_text(RodNode* n) { return field(n, &RodTest::ft_text); }
const char* rod_test_abort_cause(RodNode* n) { return field(n, &RodTest::test_abort_cause); }
const char* rod_service_abort_cause(RodNode* n) { return field(n, &RodTest::service_abort_cause); }
const char* rod_dt_text(RodNode* n) { return field(n, &RodTest::dt_text); }
// A service's 32-bit span and a test's 16-bit span both widen to int64 without loss. Any other
// kind gives 0 through the fallback.
std::int64_t rod_line_span(RodNode* n) {
  if (auto* service = rod_as<RodService>(n)) return service->line_span;
  return field(n, &RodTest::line_span);
}
RodNode* rod_environments(RodNode* n) { return list(n, &RodElement::environments); }
RodNode* rod_stubs(RodNode* n) { return list(n, &RodElement::stubs); }
RodNode* rod_calls(RodNode* n) { return list(n, &RodStub::calls); }
const char* rod_note_text(RodNode* n) { return field(n, &RodNote::text); }
char rod_note_mark(RodNode* n) { return field(n, &RodNote::mark); }
const char* rod_fa_text(RodNode* n) { return field(n, &RodFileEntry::fa_text); }

// A note answers with its text as its name, and the root with its plain pointer.
const char* rod_name(RodNode* node) {
  switch (rod_kind(node)) {
    case RodKind::Note: return static_cast<RodNote*>(node)->text;
    case RodKind::Check: return static_cast<RodCheck*>(node)->name;
    case RodKind::StubCall: return static_cast<RodStubCall*>(node)->name;
    case RodKind::Stub: return static_cast<RodStub*>(node)->name;
    case RodKind::Environment: return static_cast<RodEnvironment*>(node)->name;
    case RodKind::Element: return static_cast<RodElement*>(node)->name;
    case RodKind::Test: return static_cast<RodTest*>(node)->name;
    case RodKind::Service: return static_cast<RodService*>(node)->name;
    case RodKind::FileEntry: return static_cast<RodFileEntry*>(node)->name;
    case RodKind::Report: return static_cast<RodReport*>(node)->name;
    case RodKind::None: break;
  }
  return nullptr;
}

RodNode* rod_notes(RodNode* node) {
  // A check's note list exists only after its first note, and notes() gives nullptr until then.
  if (auto* n = rod_as<RodCheck>(node)) return n->notes();
  if (auto* n = rod_as<RodElement>(node)) return n->notes.head;
  if (auto* n = rod_as<RodTest>(node)) return n->notes.head;
  if (auto* n = rod_as<RodService>(node)) return n->notes.head;
  if (auto* n = rod_as<RodReport>(node)) return n->notes.head;
  return nullptr;
}

RodNode* rod_coverage_lines(RodNode* node) {
  if (auto* n = rod_as<RodTest>(node)) return n->coverage_lines.head;
  if (auto* n = rod_as<RodService>(node)) return n->coverage_lines.head;
  if (auto* n = rod_as<RodReport>(node)) return n->coverage_lines.head;
  return nullptr;
}

RodNode* rod_checks(RodNode* node) {
  if (auto* n = rod_as<RodStubCall>(node)) return n->checks.head;
  if (auto* n = rod_as<RodEnvironment>(node)) return n->checks.head;
  if (auto* n = rod_as<RodElement>(node)) return n->checks.head;
  return nullptr;
}

std::int64_t rod_line(RodNode* node) {
  if (auto* n = placed(node)) return n->line();
  return with_positioned(node, [](auto* n) -> std::int64_t { return n->line; });
}

const char* rod_file(RodNode* node) {
  if (auto* n = placed(node)) return n->file();
  return with_positioned(node, [](auto* n) -> const char* { return n->file; });
}

const char* rod_file_path(RodNode* node) {
  // A file entry gives its path and the root gives the ROD file's own path.
  if (auto* n = rod_as<RodFileEntry>(node)) return n->path;
  if (auto* n = rod_as<RodReport>(node)) return n->rod_path;
  return nullptr;
}

const char* rod_first_table_file(RodNode* node) {
  auto* report = rod_as<RodReport>(node);
  // Slot 0 is in range while file_table_size is above 0 (100 at creation); an unset slot gives
  // nullptr.
  return report != nullptr ? rod_file_table_slot(*report, 0) : nullptr;
}

int rod_fo_starts_with_c(RodNode* node) {
  auto* report = rod_as<RodReport>(node);
  // An empty fo_text starts with its NUL, so it gives 0, as an absent one does; only a leading 'C'
  // gives 1.
  return report != nullptr && report->fo_text != nullptr &&
                 report->fo_text[0] == 'C'
             ? 1
             : 0;
}

const char* rod_init_text(RodNode* node) {
  if (auto* n = rod_as<RodCheck>(node)) return n->init_text;
  // For a stub, the init text is its name.
  if (auto* n = rod_as<RodStub>(node)) return n->name;
  return nullptr;
}

// The value accessors share value_text, so a stub's empty field reads as "0" and then holds it.
const char* rod_va_text(RodNode* n) {
  return value_text(n, &RodCheck::va_text, &RodStub::va_text);
}
const char* rod_v1_text(RodNode* n) {
  return value_text(n, &RodCheck::v1_text, &RodStub::v1_text);
}
const char* rod_v2_text(RodNode* n) {
  return value_text(n, &RodCheck::v2_text, &RodStub::v2_text);
}
