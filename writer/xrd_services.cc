// SERVICE, TEST and ELEMENT entries.
#include "model/rod_queries.h"
#include "writer/run_settings.h"
#include "writer/xrd_pieces.h"

// Head, tests, tail must come in this order, because the head opens the SERVICE element and the
// tail writes the coverage and closes it. A null service writes nothing.
void xrd_write_service(ReportStream& out, RodNode* service, const RunSettings& settings) {
  if (service == nullptr) return;
  xrd_write_service_head(out, service, settings);
  for (RodNode* test = rod_tests(service); test != nullptr; test = rod_next(test))
    xrd_write_test(out, test, settings);
  xrd_write_service_tail(out, service);
}

void xrd_write_service_head(ReportStream& out, RodNode* service, const RunSettings& settings) {
  // For example, 5 tests with 2 invalid give NB_VALID 3 and STATUS KO. The service passes only
  // when no test is invalid, and that status is also what its requirements carry.
  const std::int32_t invalid = rod_invalid_count(service);
  const std::int32_t tests = rod_test_count(service);
  // Every test is either valid or invalid: one verdict walk serves both.
  const std::int32_t valid = tests - invalid;
  const bool passed = invalid == 0;

  out.put("\t<SERVICE NAME=\"");
  out.put_text(rod_name(service), TextSource::Local8);
  out.put("\" TYPE=\"");
  out.put_text(rod_type(service), TextSource::Local8);
  out.put("\" STATUS=\"");
  out.put(status_word(passed));
  out.put("\" NB_VALID=\"");
  out.put_int(valid);
  out.put("\" NB_INVALID=\"");
  out.put_int(invalid);
  out.put("\" NB_TEST=\"");
  out.put_int(tests);
  out.put("\" >\n");
  // Both calls walk the same note list. The first keeps only 'C' notes and the second only 'R'
  // notes, so the comments always come before the REQUIREMENTS block.
  xrd_write_comments(out, rod_notes(service), kServiceIndent);
  xrd_flush_comment(out, rod_notes(service), passed, kServiceIndent, settings.verbose_mode);
}

void xrd_write_service_tail(ReportStream& out, RodNode* service) {
  xrd_write_coverage(out, rod_coverage_lines(service), kServiceIndent);
  out.put("\t</SERVICE>\n");
}

// A null test writes nothing. The test's status is OK unless its verdict is exactly kRodFailed.
void xrd_write_test(ReportStream& out, RodNode* test, const RunSettings& settings) {
  if (test == nullptr) return;
  const bool passed = rod_verdict(test) != kRodFailed;
  const bool element_mode = settings.element_mode;
  const bool verbose = settings.verbose_mode;

  out.put("\t\t<TEST NAME=\"");
  out.put_text(rod_name(test), TextSource::Local8);
  out.put("\" STATUS=\"");
  out.put(status_word(passed));
  out.put("\" >\n");
  xrd_write_comments(out, rod_notes(test), kTestIndent);
  // Without element mode, no ELEMENT entries are written. The elements' comments are lifted into
  // the test at test indent, and their requirements follow the test's own, with the test's status
  // rather than each element's.
  if (!element_mode)
    for (RodNode* element = rod_elements(test); element != nullptr;
         element = rod_next(element))
      xrd_write_comments(out, rod_notes(element), kTestIndent);
  xrd_flush_comment(out, rod_notes(test), passed, kTestIndent, verbose);
  for (RodNode* element = rod_elements(test); element != nullptr;
       element = rod_next(element)) {
    // In element mode, each element gets its own ELEMENT entry, carrying its own verdict, comments
    // and requirements.
    if (element_mode)
      xrd_write_element(out, element, verbose);
    else
      xrd_flush_comment(out, rod_notes(element), passed, kTestIndent, verbose);
  }
  // Coverage goes last, just before the TEST element closes.
  xrd_write_coverage(out, rod_coverage_lines(test), kTestIndent);
  out.put("\t\t</TEST>\n");
}

// An element passes unless its verdict is exactly kRodFailed. Its comments and requirements are
// written at element indent.
void xrd_write_element(ReportStream& out, RodNode* element, bool verbose_mode) {
  const bool passed = rod_verdict(element) != kRodFailed;
  out.put("\t\t\t<ELEMENT NAME=\"");
  out.put_text(rod_name(element), TextSource::Local8);
  out.put("\" STATUS=\"");
  out.put(status_word(passed));
  out.put("\" >\n");
  xrd_write_comments(out, rod_notes(element), kElementIndent);
  xrd_flush_comment(out, rod_notes(element), passed, kElementIndent, verbose_mode);
  out.put("\t\t\t</ELEMENT>\n");
}
