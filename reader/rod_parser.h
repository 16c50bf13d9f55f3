#pragma once
// State of one reading of a ROD file and the record handlers that use it.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#include "model/rod_node.h"
#include "reader/rod_read.h"
#include "reader/service_index.h"
#include "reader/short_text_cache.h"

// A test-script position remembered for the next node of one kind.
struct RodPosition {
  std::int32_t index = 0;
  std::int32_t line = 0;  // 0: no position
};

enum RodPositionDigit { kPosCheck = 2, kPosStub = 3, kPosElement = 4,
                        kPosEnvironment = 5, kPosTest = 6, kPosService = 7 };

struct RodParser {
  RodReport* root = nullptr;
  const char* file_name = nullptr;
  std::int64_t line_count = 0;
  RodFileEntry* open_file_entry = nullptr;
  RodPosition positions[8];
  RodPlace* places[8] = {};  // per kind digit, the place that nodes took last

  RodService* open_service = nullptr;
  std::size_t open_service_position = 0;
  std::int64_t open_service_from = 0;  // the line count when it (re)opened
  RodTest* open_test = nullptr;
  std::int64_t open_test_from = 0;  // the line count when it opened
  RodElement* open_element = nullptr;
  RodEnvironment* open_environment = nullptr;
  RodStub* open_stub = nullptr;
  RodStubCall* open_call = nullptr;
  RodCheck* open_check = nullptr;
  RodNote* note_cursor = nullptr;
  RodNote* coverage_cursor = nullptr;
  RodNote* tf_cursor = nullptr;
  // The lists that the cursors above stand in, where it is not implied by
  // the open path (a test is always in the open service's tests, an element
  // in the open test's elements, a call in the open stub's calls).
  RodList* environment_list = nullptr;
  RodList* stub_list = nullptr;
  RodList* check_list = nullptr;
  RodList* note_list = nullptr;
  RodList* coverage_list = nullptr;
  RodList* tf_list = nullptr;
  RodList pending_notes;
  bool after_vi = false;
  ServiceIndex services;
  ShortTextCache short_texts;

  // The record's value: the text after the first blank; without
  // `keep_blanks` further blanks are skipped too. nullptr when nothing is
  // left. The copy lives in the tree's arena.
  const char* field_value(std::string_view line, bool keep_blanks) {
    auto value = rod_field_value(line, keep_blanks);
    return value ? short_texts.copy(*value, root->arena) : nullptr;
  }

  // Gives the node the remembered position of `digit`, if any. Nodes that
  // refer to a place and take the same position, with the same file-table
  // text, share one.
  template <class T>
  void take_position(T* node, int digit) {
    if constexpr (std::is_base_of_v<RodPlacedLinked, T>) {
      node->place = shared_place(digit);
    } else {
      const RodPosition& position = positions[digit];
      if (position.line == 0) return;
      node->file = rod_file_table_slot(*root, position.index);
      node->line = position.line;
    }
  }
  RodPlace* shared_place(int digit) {
    const RodPosition& position = positions[digit];
    if (position.line == 0) return nullptr;
    const char* file = rod_file_table_slot(*root, position.index);
    RodPlace*& kept = places[digit];
    if (kept == nullptr || kept->line != position.line ||
        static_cast<const char*>(kept->file) != file) {
      kept = root->arena.make<RodPlace>();
      kept->file = file;
      kept->line = position.line;
    }
    return kept;
  }

  void dispatch(std::string_view line);

  // Report-level records.
  void on_module(std::string_view line);
  void on_begin();
  void on_file_table(std::string_view line);
  void on_file_record(std::string_view line);
  void on_position(std::string_view line);

  // Records that build the nested tree.
  void on_service(std::string_view line);
  void on_test(std::string_view line);
  void on_element(std::string_view line);
  void on_environment(std::string_view line);
  void on_stub(std::string_view line);
  void on_call(std::string_view line);
  void on_parameter(std::string_view line);
  void on_variable(std::string_view line);
  void on_sql_row(std::string_view line);
  void on_sql_end();
  void on_coverage_line(std::string_view line);
  void on_tf_line(std::string_view line);
  void on_note(std::string_view line, char mark);
  void on_abort(std::string_view line, bool whole_service);
  void on_end_of_test_body(std::string_view line);
  void on_check_or_stub_value(std::string_view line, RodText RodCheck::*check_field,
                              RodText RodStub::*stub_field);
  void on_label(std::string_view line);

  // What MO and BG close: every open node below the root and the coverage
  // cursor.
  void close_nested();
  // What a new service or test closes below itself.
  void close_below_test();
  // Leaves the open test, if any, noting how many lines it took: those
  // from its own record to `end_line`, excluded.
  void close_test(std::int64_t end_line) {
    if (open_test == nullptr) return;
    const std::int64_t span = end_line - open_test_from;
    open_test->line_span = static_cast<std::uint16_t>(span < 0xFFFF ? span : 0xFFFF);
    open_test = nullptr;
  }
  // Leaves the open service, if any, adding the lines it was open for, up
  // to `end_line` excluded, to its span; opens `service` (or none) from the
  // current line.
  void switch_service(RodService* service, std::int64_t end_line) {
    if (open_service != nullptr) {
      const std::uint64_t span = std::uint64_t{open_service->line_span} +
                                 static_cast<std::uint64_t>(end_line - open_service_from);
      open_service->line_span = static_cast<std::uint32_t>(span < 0xFFFFFFFF ? span : 0xFFFFFFFF);
    }
    open_service = service;
    open_service_from = line_count;
  }
};
