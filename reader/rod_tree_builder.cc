// Records that rebuild the nesting of a run: services, tests, elements and
// what they hold, notes, coverage lines and abort notices. A ROD file has no
// closing records; the open nodes and list cursors say where each record
// belongs.
#include <QCoreApplication>
#include <string>

#include "model/c_number.h"
#include "reader/rod_codes.h"
#include "reader/rod_diagnostics.h"
#include "reader/rod_parser.h"
#include "text/local_encoding.h"

namespace {

// Links `node` after `cursor`, a member of `cursor_list`, when there is a
// cursor, else makes it the head of `list` when there is one. Returns the
// list that the node joined, nullptr when it has no place.
RodList* place(RodNode* cursor, RodList* cursor_list, RodList* list, RodNode* node) {
  if (cursor != nullptr) {
    rod_list_link_after(*cursor_list, cursor, node);
    return cursor_list;
  }
  if (list != nullptr) {
    rod_list_set_head(*list, node);
    return list;
  }
  return nullptr;
}

template <class T, class Member>
RodList* list_of(T* parent, Member member) {
  return parent != nullptr ? &(parent->*member) : nullptr;
}

}  // namespace

void RodParser::close_below_test() {
  open_element = nullptr;
  open_environment = nullptr;
  open_stub = nullptr;
  open_call = nullptr;
  open_check = nullptr;
  coverage_cursor = nullptr;
}

void RodParser::on_service(std::string_view line) {
  const char* name = field_value(line, false);
  std::optional<ServiceIndex::Match> match;
  if (name != nullptr) match = services.find(name);
  RodPosition& position = positions[kPosService];
  if (match && position.line == 0) {
    // Without a position a known name reopens its service.
    switch_service(match->service, line_count);
    open_service_position = match->position;
    after_vi = false;
    close_test(line_count);
    close_below_test();
    return;
  }
  if (match) rod_warn_duplicate_service(name, position.line, match->service->line);

  auto* service = static_cast<RodService*>(rod_new_node(*root, RodKind::Service));
  service->name = name;
  std::optional<std::size_t> after;
  if (open_service != nullptr) {
    rod_list_link_after(root->services, open_service, service);
    after = open_service_position;
  } else {
    rod_list_set_head(root->services, service);
  }
  open_service_position = services.add(service, after);
  take_position(service, kPosService);
  position.line = 0;
  rod_list_move(pending_notes, service->notes);
  note_cursor = static_cast<RodNote*>(static_cast<RodNode*>(service->notes.tail));
  note_list = &service->notes;
  after_vi = false;

  switch_service(service, line_count);
  close_test(line_count);
  close_below_test();
}

void RodParser::on_test(std::string_view line) {
  if (open_test == nullptr && open_service == nullptr) return;
  auto* test = static_cast<RodTest*>(rod_new_node(*root, RodKind::Test));
  RodList* tests = &open_service->tests;  // a test is only open in the open service
  place(open_test, tests, tests, test);
  test->name = field_value(line, false);
  take_position(test, kPosTest);
  rod_list_move(pending_notes, test->notes);
  note_cursor = static_cast<RodNote*>(static_cast<RodNode*>(test->notes.tail));
  note_list = &test->notes;
  after_vi = false;
  close_test(line_count);
  open_test = test;
  open_test_from = line_count;
  close_below_test();
}

void RodParser::on_label(std::string_view line) {
  if (open_service == nullptr) return;
  auto value = rod_field_value(line, false);
  if (!value) return;  // an empty label leaves the label as it is
  const char* label = open_service->label;
  if (label == nullptr) {
    open_service->label = root->arena.copy_text(*value);
    return;
  }
  std::string joined = label;
  joined += ", ";
  joined += *value;
  open_service->label = root->arena.copy_text(joined);
}

void RodParser::on_end_of_test_body(std::string_view line) {
  const char* value = field_value(line, false);
  if (open_test != nullptr) open_test->vi_text = value;
  after_vi = true;
  open_element = nullptr;
  open_check = nullptr;
  note_cursor = nullptr;
}

// An element made on the fly for a record met in a test without element. It
// becomes the head of the test's elements.
static RodElement* implicit_element_head(RodParser& parser, const char* name) {
  if (parser.open_test == nullptr) return nullptr;
  RodElement* element = rod_new_element(*parser.root, name);
  rod_list_set_head(parser.open_test->elements, element);
  return element;
}

void RodParser::on_element(std::string_view line) {
  RodElement* element = nullptr;
  if (open_element != nullptr || open_test != nullptr) {
    element = rod_new_element(*root, nullptr);
    element->name = field_value(line, false);
    RodList* elements = &open_test->elements;  // an element is only open in the open test
    place(open_element, elements, elements, element);
    take_position(element, kPosElement);
  }
  open_element = element;
  open_environment = nullptr;
  open_stub = nullptr;
  open_call = nullptr;
  open_check = nullptr;
  note_cursor = nullptr;
}

// The list that a new environment or stub joins when its own cursor is not
// open: that of the open element, else that of an implicit element made the
// head of the open test's elements. `element` becomes the element used.
template <class Member>
static RodList* element_list(RodParser& parser, bool cursor_open, RodElement*& element,
                             Member member, const char* implicit_name) {
  element = parser.open_element;
  if (!cursor_open && element == nullptr)
    element = implicit_element_head(parser, implicit_name);
  return list_of(element, member);
}

void RodParser::on_environment(std::string_view line) {
  RodElement* element = nullptr;
  RodList* list = element_list(*this, open_environment != nullptr, element,
                               &RodElement::environments, kEnvironmentElement);
  RodEnvironment* environment = nullptr;
  if (open_environment != nullptr || list != nullptr) {
    environment = static_cast<RodEnvironment*>(rod_new_node(*root, RodKind::Environment));
    environment_list = place(open_environment, environment_list, list, environment);
    environment->name = field_value(line, false);
    take_position(environment, kPosEnvironment);
  }
  open_environment = environment;
  open_element = element;
  open_stub = nullptr;
  open_call = nullptr;
  open_check = nullptr;
  note_cursor = nullptr;
}

void RodParser::on_stub(std::string_view line) {
  RodElement* element = nullptr;
  RodList* list =
      element_list(*this, open_stub != nullptr, element, &RodElement::stubs, kStubElement);
  RodStub* stub = nullptr;
  if (open_stub != nullptr || list != nullptr) {
    stub = static_cast<RodStub*>(rod_new_node(*root, RodKind::Stub));
    stub_list = place(open_stub, stub_list, list, stub);
    stub->name = field_value(line, false);
    take_position(stub, kPosStub);
  }
  open_stub = stub;
  open_element = element;
  open_call = nullptr;
  open_check = nullptr;
}

void RodParser::on_call(std::string_view line) {
  RodStubCall* call = nullptr;
  if (open_call != nullptr || open_stub != nullptr) {
    call = static_cast<RodStubCall*>(rod_new_node(*root, RodKind::StubCall));
    RodList* calls = &open_stub->calls;  // a call is only open in the open stub
    place(open_call, calls, calls, call);
    call->name = field_value(line, false);
  }
  open_call = call;
  open_check = nullptr;
  note_cursor = nullptr;
}

void RodParser::on_parameter(std::string_view line) {
  RodCheck* check = nullptr;
  if (open_check != nullptr || open_call != nullptr) {
    check = rod_new_check(*root);
    check_list = place(open_check, check_list, list_of(open_call, &RodStubCall::checks), check);
    check->name = field_value(line, false);
  }
  open_check = check;
  note_cursor = nullptr;
}

void RodParser::on_variable(std::string_view line) {
  RodCheck* check = rod_new_check(*root);
  RodElement* element = open_element;
  if (open_check != nullptr && open_stub == nullptr && open_call == nullptr) {
    rod_list_link_after(*check_list, open_check, check);
  } else if (open_environment != nullptr) {
    rod_list_append(open_environment->checks, check);
    check_list = &open_environment->checks;
  } else if (open_element != nullptr) {
    rod_list_append(open_element->checks, check);
    check_list = &open_element->checks;
  } else if (open_test != nullptr) {
    element = rod_new_element(*root, kExceptionElement);
    rod_list_append(open_test->elements, element);
    rod_list_set_head(element->checks, check);
    check_list = &element->checks;
  } else {
    check = nullptr;  // stays in the arena, unreachable
  }
  if (check != nullptr) {
    auto value = rod_field_value(line, false);
    if (value && value->substr(0, kCoverageMarker.size()) == kCoverageMarker) {
      std::string name(kCoveragePrefix);
      name += value->substr(kCoverageMarker.size());
      check->name = root->arena.copy_text(name);
      check->is_coverage = 1;
    } else if (value) {
      // Variable names repeat as much as values do.
      check->name = short_texts.copy(*value, root->arena);
    }
    take_position(check, kPosCheck);
  }
  open_check = check;
  open_element = element;
  open_stub = nullptr;
  open_call = nullptr;
  note_cursor = nullptr;
}

// Shared placement of BD and FB: after the open check, else first check of
// the open environment or element, else of an implicit element.
static RodCheck* place_table_check(RodParser& parser, const char* implicit_name) {
  RodList* list = list_of(parser.open_environment, &RodEnvironment::checks);
  if (list == nullptr) list = list_of(parser.open_element, &RodElement::checks);
  if (parser.open_check == nullptr && list == nullptr) {
    RodElement* element = implicit_element_head(parser, implicit_name);
    if (element == nullptr) return nullptr;
    parser.open_element = element;
    list = &element->checks;
  }
  RodCheck* check = rod_new_check(*parser.root);
  parser.check_list = place(parser.open_check, parser.check_list, list, check);
  return check;
}

void RodParser::on_sql_row(std::string_view line) {
  RodCheck* check = place_table_check(*this, kSqlTableElement);
  if (check != nullptr) {
    check->is_sql_row = 1;
    if (rod_field_value(line, false)) {
      // Three words separated by white space, from the third character on;
      // missing words are empty. Row values repeat like other values.
      std::string_view rest = line.substr(2);
      RodText* words[] = {&check->name, &check->init_text, &check->va_text};
      for (RodText* word : words) {
        std::size_t start = 0;
        while (start < rest.size() && c_is_space(rest[start])) ++start;
        std::size_t end = start;
        while (end < rest.size() && !c_is_space(rest[end])) ++end;
        *word = short_texts.copy(rest.substr(start, end - start), root->arena);
        rest.remove_prefix(end);
      }
    }
  }
  open_check = check;
  open_stub = nullptr;
  open_call = nullptr;
  note_cursor = nullptr;
}

void RodParser::on_sql_end() {
  RodCheck* check = place_table_check(*this, kSqlTableEnd);
  if (check != nullptr) {
    check->name = root->arena.copy_text(kSqlTableEnd);
    check->is_table_end = 1;
  }
  open_check = check;
  note_cursor = nullptr;
}

void RodParser::on_coverage_line(std::string_view line) {
  RodList* list = list_of(open_test, &RodTest::coverage_lines);
  if (list == nullptr) list = list_of(open_service, &RodService::coverage_lines);
  if (list == nullptr) list = &root->coverage_lines;
  RodNote* note = rod_new_note(*root);
  note->mark = 'K';
  note->text = field_value(line, true);
  coverage_list = place(coverage_cursor, coverage_list, list, note);
  coverage_cursor = note;
}

void RodParser::on_tf_line(std::string_view line) {
  if (tf_cursor == nullptr && open_service == nullptr) return;
  RodNote* note = rod_new_note(*root);
  note->mark = 'T';
  note->text = field_value(line, false);
  tf_list = place(tf_cursor, tf_list, list_of(open_service, &RodService::tf_lines), note);
  tf_cursor = note;
}

// The list that a comment, requirement or abort notice joins when no note
// cursor is open: that of the innermost open check, element, test or
// service, else the root's.
static RodList* innermost_note_list(RodParser& parser) {
  if (parser.open_check != nullptr) return &rod_check_notes(*parser.root, *parser.open_check);
  if (parser.open_element != nullptr) return &parser.open_element->notes;
  if (parser.open_test != nullptr) return &parser.open_test->notes;
  if (parser.open_service != nullptr) return &parser.open_service->notes;
  return &parser.root->notes;
}

void RodParser::on_note(std::string_view line, char mark) {
  RodNote* note = rod_new_note(*root);
  note->mark = mark;
  note->text = field_value(line, true);
  if (note_cursor == nullptr && open_check == nullptr && open_element == nullptr &&
      after_vi) {
    // After the end of a test body, notes wait for the next service or test.
    rod_list_set_head(pending_notes, note);
    note_list = &pending_notes;
  } else {
    // A check's list is only made for a note that joins it.
    RodList* list = note_cursor == nullptr ? innermost_note_list(*this) : nullptr;
    note_list = place(note_cursor, note_list, list, note);
  }
  note_cursor = note;
}

void RodParser::on_abort(std::string_view line, bool whole_service) {
  auto cause = rod_field_value(line, true);
  QString message =
      whole_service
          ? QCoreApplication::translate(kReaderContext,
                                        "%1: *** SERVICE EXECUTION ABORTED ***",
                                        "%1 is the cause of the failure in the service")
          : QCoreApplication::translate(kReaderContext,
                                        "%1: *** TEST EXECUTION ABORTED ***",
                                        "%1 is the cause of the failure in the test");
  message = message.arg(
      cause ? local8_to_qstring(*cause)
            : QCoreApplication::translate("Warning  message for the xntrod api", "Warning"));
  RodNote* note = rod_new_note(*root);
  note->mark = whole_service ? 'S' : 'A';
  QByteArray text = qstring_to_local8(message);
  note->text = root->arena.copy_text(std::string_view(text.constData(), text.size()));
  note_list = place(note_cursor, note_list, innermost_note_list(*this), note);
  note_cursor = note;

  if (open_test != nullptr) {
    const char* kept = root->arena.copy_text(cause ? *cause : std::string_view{});
    (whole_service ? open_test->service_abort_cause : open_test->test_abort_cause) = kept;
    open_test->status = kIncorrectStatus;
  }
  if (open_service != nullptr) open_service->status = kIncorrectStatus;
}

void RodParser::on_check_or_stub_value(std::string_view line,
                                       RodText RodCheck::*check_field,
                                       RodText RodStub::*stub_field) {
  if (open_stub != nullptr && open_call == nullptr)
    open_stub->*stub_field = field_value(line, false);
  else if (open_check != nullptr)
    open_check->*check_field = field_value(line, false);
}
