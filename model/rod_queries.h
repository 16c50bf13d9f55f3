#pragma once
// Read access to a tree. Every query accepts a node of any kind (or none,
// except where noted) and answers none or 0 for a node of another kind.
// Returned texts stay owned by the tree.

#include <cstdint>

#include "model/rod_node.h"

// Plain field queries of one kind each.
RodNode* rod_files(RodNode* node);
RodNode* rod_services(RodNode* node);
const char* rod_version(RodNode* node);
const char* rod_tg_text(RodNode* node);
const char* rod_source_file(RodNode* node);
const char* rod_source_version(RodNode* node);
const char* rod_ptu_file(RodNode* node);
const char* rod_ptu_version(RodNode* node);
const char* rod_tool_version(RodNode* node);
const char* rod_target(RodNode* node);
const char* rod_prepro_date(RodNode* node);
const char* rod_run_date(RodNode* node);
const char* rod_postpro_date(RodNode* node);
const char* rod_cp_text(RodNode* node);
const char* rod_op_text(RodNode* node);
RodNode* rod_tests(RodNode* node);
RodNode* rod_tf_lines(RodNode* node);
const char* rod_type(RodNode* node);
RodNode* rod_elements(RodNode* node);
const char* rod_ft_text(RodNode* node);
const char* rod_test_abort_cause(RodNode* node);
const char* rod_service_abort_cause(RodNode* node);
const char* rod_dt_text(RodNode* node);
// A test's or service's share of the ROD file in lines (at most 65535 for a
// test, 2^32-1 for a service), a measure of its size that costs no walk.
std::int64_t rod_line_span(RodNode* node);
RodNode* rod_environments(RodNode* node);
RodNode* rod_stubs(RodNode* node);
RodNode* rod_calls(RodNode* node);
const char* rod_note_text(RodNode* node);
char rod_note_mark(RodNode* node);
const char* rod_fa_text(RodNode* node);

// Queries over several kinds. The two that every walk of the tree calls
// per node are inline.
inline RodKind rod_kind(RodNode* node) { return node != nullptr ? node->kind : RodKind::None; }
const char* rod_name(RodNode* node);
inline RodNode* rod_next(RodNode* node) {
  switch (rod_kind(node)) {
    case RodKind::None:
    case RodKind::Report: return nullptr;
    default: return static_cast<RodLinked*>(node)->next;
  }
}
RodNode* rod_notes(RodNode* node);
RodNode* rod_coverage_lines(RodNode* node);
RodNode* rod_checks(RodNode* node);
std::int64_t rod_line(RodNode* node);
const char* rod_file(RodNode* node);
const char* rod_file_path(RodNode* node);
const char* rod_first_table_file(RodNode* node);
int rod_fo_starts_with_c(RodNode* node);
// The node must be present for these four. The stub forms of the three
// value texts store a default "0" in a missing field and return it.
const char* rod_init_text(RodNode* node);
const char* rod_va_text(RodNode* node);
const char* rod_v1_text(RodNode* node);
const char* rod_v2_text(RodNode* node);

// Verdicts and counts, recomputed on every call.
constexpr std::int32_t kRodFailed = 0;
constexpr std::int32_t kRodPassed = 1;
constexpr std::int32_t kRodPassedSpecial = 2;
std::int32_t rod_verdict(RodNode* node);
const char* rod_verdict_text(RodNode* node);
std::int32_t rod_test_count(RodNode* node);
std::int32_t rod_valid_count(RodNode* node);
std::int32_t rod_invalid_count(RodNode* node);

// Number texts read like the "%d" conversion of sscanf.
std::int32_t rod_va_value(RodNode* node);
std::int32_t rod_v1_value(RodNode* node);
std::int32_t rod_v2_value(RodNode* node);
std::int32_t rod_vi_value(RodNode* node);
std::int32_t rod_ei_value(RodNode* node);
std::int32_t rod_ic_value(RodNode* node);
std::int32_t rod_name_value(RodNode* node);

// Selection by a list of names separated by blanks, commas, tabs, newlines.
int rod_name_in_list(const char* name, const char* list);
RodNode* rod_first_service_in_list(RodNode* report, const char* list);
RodNode* rod_next_service_in_list(RodNode* service, const char* list);
RodNode* rod_first_test_in_list(RodNode* service, const char* list);
RodNode* rod_next_test_in_list(RodNode* test, const char* list);
