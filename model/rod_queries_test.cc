/*
 * Exercises the read queries on small trees built in a fixture. Each test allocates nodes from one
 * report's arena, links them with rod_list_append and compares query answers, verdicts and counts
 * against hand-worked values. The verdict tests nest checks in elements in tests in services, so
 * one check text that begins with 'I' is seen to fail every level above it. Separate suites cover
 * name-list membership, release of a report root and the sscanf-like number reading of c_scan_int.
 */
#include "model/rod_queries.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/c_number.h"
#include "model/rod_release.h"

namespace {

// A root to allocate nodes from; released at the end of each test.
class QueriesTest : public ::testing::Test {
 protected:
  // Owns the report, and its deleter releases the report when each test ends. Nodes made below are
  // never freed one by one, because they live in the report's arena.
  RodTree tree{rod_new_report()};
  RodReport& root() { return *static_cast<RodReport*>(tree.get()); }

  // Allocates a node of the given kind from the root. The caller must name the matching type T,
  // because the cast is unchecked.
  template <class T>
  T* make(RodKind kind) {
    return static_cast<T*>(rod_new_node(root(), kind));
  }
  RodCheck* check(const char* verdict) {
    RodCheck* c = rod_new_check(root());
    c->verdict = verdict;
    return c;
  }
  // Builds a test with its elements but links it to no service, so it counts toward no service or
  // report total unless it is appended.
  RodTest* test(const char* status, std::initializer_list<RodElement*> elements = {}) {
    auto* t = make<RodTest>(RodKind::Test);
    t->status = status;
    for (RodElement* e : elements) rod_list_append(t->elements, e);
    return t;
  }
  RodElement* element(std::initializer_list<RodCheck*> checks) {
    RodElement* e = rod_new_element(root(), "e");
    for (RodCheck* c : checks) rod_list_append(e->checks, c);
    return e;
  }
  // Unlike test(), this appends the service to the report, so every service made here takes part
  // in the report's verdict and counts.
  RodService* service(const char* status, std::initializer_list<RodTest*> tests) {
    auto* s = make<RodService>(RodKind::Service);
    s->status = status;
    for (RodTest* t : tests) rod_list_append(s->tests, t);
    rod_list_append(root().services, s);
    return s;
  }
};

// A new report starts with a 100-slot file table and no other content. With no services its
// verdict passes and it counts no tests.
TEST_F(QueriesTest, FreshReportHasOnlyItsTable) {
  EXPECT_EQ(rod_kind(tree.get()), RodKind::Report);
  EXPECT_EQ(root().file_table_size, 100);
  EXPECT_EQ(rod_first_table_file(tree.get()), nullptr);
  EXPECT_EQ(rod_services(tree.get()), nullptr);
  EXPECT_EQ(rod_postpro_date(tree.get()), nullptr);
  EXPECT_EQ(rod_next(tree.get()), nullptr);
  EXPECT_EQ(rod_verdict(tree.get()), kRodPassed);
  EXPECT_EQ(rod_test_count(tree.get()), 0);
}

// Each query checks the kind first, so asking a note for test fields or a test for note fields
// gives null or 0. rod_name covers several kinds, and for a note it returns the note's text.
TEST_F(QueriesTest, WrongKindsAnswerNothing) {
  auto* note = rod_new_note(root());
  note->text = "text";
  note->mark = 'C';
  RodTest* t = test("CORRECT");
  t->name = "t";
  EXPECT_STREQ(rod_name(note), "text");
  EXPECT_EQ(rod_note_mark(note), 'C');
  EXPECT_EQ(rod_note_mark(t), 0);
  EXPECT_EQ(rod_note_text(t), nullptr);
  EXPECT_EQ(rod_version(t), nullptr);
  EXPECT_EQ(rod_tests(t), nullptr);
  EXPECT_EQ(rod_line(note), 0);
  EXPECT_EQ(rod_file(note), nullptr);
  EXPECT_EQ(rod_checks(t), nullptr);
  EXPECT_EQ(rod_coverage_lines(note), nullptr);
  EXPECT_EQ(rod_name(nullptr), nullptr);
  EXPECT_EQ(rod_kind(nullptr), RodKind::None);
  EXPECT_EQ(rod_va_value(check(nullptr)), 0);
  // rod_init_text needs a present node, but it still answers null for a kind that has no init
  // text.
  EXPECT_EQ(rod_init_text(t), nullptr);
}

// Only a leading upper-case 'I' fails a check, so 'incorrect' passes and a missing verdict passes
// too.
TEST_F(QueriesTest, VerdictsOfEveryKind) {
  EXPECT_EQ(rod_verdict(nullptr), kRodFailed);
  EXPECT_EQ(rod_verdict(rod_new_note(root())), kRodPassed);
  EXPECT_EQ(rod_verdict(make<RodFileEntry>(RodKind::FileEntry)), kRodPassed);
  EXPECT_EQ(rod_verdict(check(nullptr)), kRodPassed);
  EXPECT_EQ(rod_verdict(check("INCORRECT")), kRodFailed);
  EXPECT_EQ(rod_verdict(check("incorrect")), kRodPassed);

  // Status texts and abort causes of tests.
  EXPECT_EQ(rod_verdict(test(nullptr)), kRodPassed);
  // A '*' status gives the special pass only when nothing fails: the one-letter check 'I' below
  // fails the same status.
  EXPECT_EQ(rod_verdict(test("*CORRECT", {element({check("CORRECT")})})),
            kRodPassedSpecial);
  EXPECT_EQ(rod_verdict(test("INCORRECT", {element({check("CORRECT")})})), kRodFailed);
  EXPECT_EQ(rod_verdict(test("*CORRECT", {element({check("I")})})), kRodFailed);
  // A present abort cause fails the test whatever its text, here even an empty one.
  RodTest* aborted = test("CORRECT");
  aborted->test_abort_cause = "";
  EXPECT_EQ(rod_verdict(aborted), kRodFailed);
  // A service abort cause outweighs the '*' status.
  RodTest* service_aborted = test("*x");
  service_aborted->service_abort_cause = "disk";
  EXPECT_EQ(rod_verdict(service_aborted), kRodFailed);
  // The special pass still reads as CORRECT, because the text only separates failed from not
  // failed.
  EXPECT_STREQ(rod_verdict_text(test("*")), "CORRECT");
  EXPECT_STREQ(rod_verdict_text(test("I")), "INCORRECT");
}

// The environment alone passes, yet the element fails because its own checks hold an INCORRECT
// one. Each of an element's three lists must pass.
TEST_F(QueriesTest, ElementFailsOnAnyFailingList) {
  RodElement* e = element({check("CORRECT"), check("INCORRECT")});
  auto* env = make<RodEnvironment>(RodKind::Environment);
  rod_list_append(env->checks, check(nullptr));
  rod_list_append(e->environments, env);
  EXPECT_EQ(rod_verdict(env), kRodPassed);
  EXPECT_EQ(rod_verdict(e), kRodFailed);

  auto* stub = make<RodStub>(RodKind::Stub);
  auto* call = make<RodStubCall>(RodKind::StubCall);
  rod_list_append(stub->calls, call);
  // Any verdict text that begins with 'I' fails, so 'Ix' fails the call, the stub holding it and
  // the element holding the stub.
  rod_list_append(call->checks, check("Ix"));
  EXPECT_EQ(rod_verdict(call), kRodFailed);
  EXPECT_EQ(rod_verdict(stub), kRodFailed);
  RodElement* with_stub = element({});
  rod_list_append(with_stub->stubs, stub);
  EXPECT_EQ(rod_verdict(with_stub), kRodFailed);
  // A stub's own verdict fails it even when it has no calls.
  auto* failed_stub = make<RodStub>(RodKind::Stub);
  failed_stub->verdict = "INCORRECT";
  EXPECT_EQ(rod_verdict(failed_stub), kRodFailed);
}

// The '*OK' test passes specially and counts as valid, so the split is 2 valid to 1 invalid.
TEST_F(QueriesTest, ServiceStatusAndCounts) {
  RodService* mixed = service(nullptr, {test("CORRECT"), test("*OK"), test("INCORRECT")});
  EXPECT_EQ(rod_test_count(mixed), 3);
  EXPECT_EQ(rod_valid_count(mixed), 2);
  EXPECT_EQ(rod_invalid_count(mixed), 1);
  EXPECT_EQ(rod_verdict(mixed), kRodFailed);

  // A failing status fails the service but does not change its counts.
  RodService* failed = service("INCORRECT", {test("CORRECT")});
  EXPECT_EQ(rod_verdict(failed), kRodFailed);
  EXPECT_EQ(rod_valid_count(failed), 1);
  EXPECT_EQ(rod_invalid_count(failed), 0);
  // A '*' status has no meaning for a service; only a leading 'I' fails it.
  EXPECT_EQ(rod_verdict(service("*x", {})), kRodPassed);
  RodService* empty = service(nullptr, {});
  EXPECT_EQ(rod_verdict(empty), kRodPassed);
  EXPECT_EQ(rod_test_count(empty), 0);

  // Report totals add up every appended service: 3 tests from mixed, 1 from failed and none from
  // the two empty ones, giving 4 tests, 3 valid and 1 invalid.
  EXPECT_EQ(rod_test_count(tree.get()), 4);
  EXPECT_EQ(rod_valid_count(tree.get()), 3);
  EXPECT_EQ(rod_invalid_count(tree.get()), 1);
  EXPECT_EQ(rod_verdict(tree.get()), kRodFailed);
}

// A test's verdict is computed on its first query and kept in the node. These rounds check that
// later answers, whether asked directly or through counts, match the first.
TEST_F(QueriesTest, TestVerdictAskedAgainGivesTheSameAnswer) {
  RodTest* special = test("*CORRECT", {element({check("CORRECT")})});
  RodTest* failed = test("CORRECT", {element({check("CORRECT"), check("INCORRECT")})});
  RodTest* passed = test(nullptr, {element({check(nullptr)})});
  RodService* s = service(nullptr, {special, failed, passed});
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(rod_verdict(special), kRodPassedSpecial);
    EXPECT_EQ(rod_verdict(failed), kRodFailed);
    EXPECT_EQ(rod_verdict(passed), kRodPassed);
    EXPECT_STREQ(rod_verdict_text(failed), "INCORRECT");
    // The valid ones are the special pass and the plain pass. The test whose status says CORRECT
    // still fails on its INCORRECT check.
    EXPECT_EQ(rod_valid_count(s), 2);
    EXPECT_EQ(rod_invalid_count(s), 1);
    EXPECT_EQ(rod_verdict(s), kRodFailed);
    EXPECT_EQ(rod_verdict(tree.get()), kRodFailed);
  }
  // Counts first, then the tests themselves.
  RodTest* later_failed = test("INCORRECT");
  RodTest* later_passed = test("*");
  RodService* later = service(nullptr, {later_failed, later_passed});
  // The count stores each test's verdict first, and the direct queries that follow must read the
  // same stored values.
  EXPECT_EQ(rod_invalid_count(later), 1);
  EXPECT_EQ(rod_verdict(later_failed), kRodFailed);
  EXPECT_EQ(rod_verdict(later_passed), kRodPassedSpecial);
}

// A va text beginning with '*' reads as -1 before any number parsing. Other texts follow
// c_scan_int: unreadable texts give 0, and 4294967297, which is 2^32 + 1, reads as 1.
TEST_F(QueriesTest, NumberTexts) {
  auto* stub = make<RodStub>(RodKind::Stub);
  struct Case {
    const char* text;
    std::int32_t va;
  } cases[] = {{"*", -1}, {"*12", -1}, {"12abc", 12}, {"abc", 0}, {"  -7", -7},
               {"+3", 3},  {"", 0},     {"4294967297", 1},        {"-", 0}};
  for (const Case& c : cases) {
    stub->va_text = c.text;
    EXPECT_EQ(rod_va_value(stub), c.va) << c.text;
  }
  // The star rule applies only to va. For v1, '*' is not a number and gives 0.
  stub->v1_text = "*";
  EXPECT_EQ(rod_v1_value(stub), 0);
  RodTest* t = test(nullptr);
  t->vi_text = "5";
  t->ei_text = "6x";
  EXPECT_EQ(rod_vi_value(t), 5);
  EXPECT_EQ(rod_ei_value(t), 6);
  // An unset ic text reads as 0.
  EXPECT_EQ(rod_ic_value(t), 0);
  // rod_name_value parses the name itself, skipping the leading blank.
  t->name = " 42";
  EXPECT_EQ(rod_name_value(t), 42);
}

// On a stub, asking for a missing va text stores "0" in the field and returns that same pointer on
// later calls. A check asked the same query gets null, and its field stays null.
TEST_F(QueriesTest, StubTextsAreMadeOnDemand) {
  auto* stub = make<RodStub>(RodKind::Stub);
  const char* made = rod_va_text(stub);
  ASSERT_STREQ(made, "0");
  EXPECT_EQ(stub->va_text, made);
  EXPECT_EQ(rod_va_text(stub), made);
  EXPECT_EQ(rod_va_value(stub), 0);
  EXPECT_STREQ(rod_v2_text(stub), "0");
  RodCheck* c = check(nullptr);
  EXPECT_EQ(rod_va_text(c), nullptr);
  EXPECT_EQ(c->va_text, nullptr);
  // A stub's init text is its name.
  stub->name = "s";
  EXPECT_STREQ(rod_init_text(stub), "s");
}

// A name matches only a whole word between separators. So 'abcd' and 'ab c' miss, while a later
// word can still match, as in 'xabc abc'.
TEST(NameListTest, Membership) {
  struct Case {
    const char* list;
    int expected;
  } cases[] = {{"abc", 1},  {" x, abc\n", 1}, {"abcd", 0}, {"ab c", 0},
               {"abc,abcd", 1}, {"", 0},      {"\t,abc", 1}, {"xabc abc", 1},
               {"x,y", 0}};
  for (const Case& c : cases) EXPECT_EQ(rod_name_in_list("abc", c.list), c.expected) << c.list;
  // A null or empty name or list never matches.
  EXPECT_EQ(rod_name_in_list("", "abc"), 0);
  EXPECT_EQ(rod_name_in_list(nullptr, "abc"), 0);
  EXPECT_EQ(rod_name_in_list("abc", nullptr), 0);
}

// Services are chosen by type and tests by ft text. Each next query resumes after the given node,
// and a first query on the wrong kind of parent gives null.
TEST_F(QueriesTest, SelectionByNameList) {
  RodService* a = service(nullptr, {});
  RodService* b = service(nullptr, {});
  RodService* c = service(nullptr, {});
  a->type = "unit";
  b->type = "int";
  c->type = "unit";
  EXPECT_EQ(rod_first_service_in_list(tree.get(), "unit"), a);
  EXPECT_EQ(rod_next_service_in_list(a, "unit"), c);
  EXPECT_EQ(rod_next_service_in_list(c, "unit"), nullptr);
  EXPECT_EQ(rod_first_service_in_list(a, "unit"), nullptr);

  RodTest* t1 = test(nullptr);
  RodTest* t2 = test(nullptr);
  t1->ft_text = "fast";
  t2->ft_text = "slow";
  rod_list_append(a->tests, t1);
  rod_list_append(a->tests, t2);
  // Order in the name list does not matter: the query finds the first test in the service whose ft
  // text appears in the list.
  EXPECT_EQ(rod_first_test_in_list(a, "slow fast"), t1);
  EXPECT_EQ(rod_next_test_in_list(t1, "slow"), t2);
  EXPECT_EQ(rod_next_test_in_list(t2, "slow"), nullptr);
  EXPECT_EQ(rod_first_test_in_list(t1, "slow"), nullptr);
}

// rod_release acts only on a report. A service passed to it is left intact, and null is ignored.
TEST(ReleaseTest, OnlyAReportIsReleased) {
  RodTree tree(rod_new_report());
  auto& root = *static_cast<RodReport*>(tree.get());
  auto* service = static_cast<RodService*>(rod_new_node(root, RodKind::Service));
  rod_release(service);
  EXPECT_EQ(service->kind, RodKind::Service);
  rod_release(nullptr);
  // Many borrowers of one table text, a displaced text and an unreachable
  // node all go with the arena; the leak checkers of the test runs see it.
  root.file_table.set(3, root.arena.copy_text("a.c"));
  service->file = rod_file_table_slot(root, 3);
  root.file_table.set(3, root.arena.copy_text("b.c"));
  EXPECT_STREQ(service->file, "a.c");
  // Setting a new head displaces the first service, which stays allocated in the arena though no
  // list reaches it.
  rod_list_set_head(root.services, service);
  rod_list_set_head(root.services, rod_new_node(root, RodKind::Service));
  auto* stub = static_cast<RodStub*>(rod_new_node(root, RodKind::Stub));
  EXPECT_STREQ(rod_v1_text(stub), "0");
}

// c_scan_int accepts leading blanks and a sign, stops at the first non-digit and fails when there
// are no digits. It covers the full int32 range, and the last case pins the value it gives for a
// text far beyond that range.
TEST(CNumberTest, ReadsLikeScanf) {
  struct Case {
    const char* text;
    bool read;
    std::int32_t value;
  } cases[] = {{"12", true, 12},         {" \t-3x", true, -3},
               {"x1", false, 0},          {"", false, 0},
               {"+", false, 0},           {"2147483647", true, 2147483647},
               {"-2147483648", true, -2147483647 - 1},
               {"99999999999999999999", true, -1}};
  for (const Case& c : cases) {
    auto number = c_scan_int(c.text);
    EXPECT_EQ(number.has_value(), c.read) << c.text;
    if (number) {
      EXPECT_EQ(number->value, c.value) << c.text;
    }
  }
}

}  // namespace
