// Verdicts, counts, number readings and name-list selection.
#include <atomic>
#include <cstring>
#include <string_view>

#include "model/c_number.h"
#include "model/rod_queries.h"

namespace {

// Returns false for a missing text, so an unset verdict or status never matches.
bool begins_with(const char* text, char c) {
  return text != nullptr && text[0] == c;
}

// Passes only when every node in the list passes, and stops at the first failure. A check is
// judged inline by the same leading-'I' rule that rod_verdict uses; any other kind goes through
// rod_verdict, which recurses into its own lists.
bool list_passes(const RodList& list) {
  for (RodNode* node = list.head; node != nullptr; node = rod_next(node)) {
    // Checks are most of the nodes walked; their verdict is read here.
    if (node->kind == RodKind::Check) {
      if (begins_with(static_cast<RodCheck*>(node)->verdict, 'I')) return false;
    } else if (rod_verdict(node) == kRodFailed) {
      return false;
    }
  }
  return true;
}

// Failure wins over the special pass. A status beginning with 'I', any present abort cause or a
// failing element fails the test; only when none of these holds does a leading '*' give the
// special pass.
std::int32_t test_verdict(const RodTest& test) {
  if (begins_with(test.status, 'I') || test.test_abort_cause != nullptr ||
      test.service_abort_cause != nullptr || !list_passes(test.elements))
    return kRodFailed;
  return begins_with(test.status, '*') ? kRodPassedSpecial : kRodPassed;
}

// Counts the tests of a service for which counts returns true, or sums that count over every
// service of a report. Any other kind counts 0.
template <class Count>
std::int32_t count_tests(RodNode* node, Count&& counts) {
  if (auto* service = rod_as<RodService>(node)) {
    std::int32_t total = 0;
    for (RodNode* test = service->tests.head; test != nullptr;
         test = rod_next(test))
      if (counts(test)) ++total;
    return total;
  }
  if (auto* report = rod_as<RodReport>(node)) {
    std::int32_t total = 0;
    for (RodNode* service = report->services.head; service != nullptr;
         service = rod_next(service))
      total += count_tests(service, counts);
    return total;
  }
  return 0;
}

// A missing or unreadable text reads as 0.
std::int32_t read_number(const char* text) {
  if (text == nullptr) return 0;
  auto number = c_scan_int(text);
  return number ? number->value : 0;
}

// A number text of one kind read as an integer; 0 for another kind.
template <class T>
std::int32_t number_of(RodNode* node, RodText T::*member) {
  T* typed = rod_as<T>(node);
  return typed != nullptr ? read_number(typed->*member) : 0;
}

constexpr std::string_view kNameSeparators = " ,\t\n";

bool is_name_separator(char c) {
  return kNameSeparators.find(c) != std::string_view::npos;
}

// Scans from the node itself through its siblings, skipping other kinds, for the first node whose
// key is in names. This is why the next queries start at the node after the given one.
template <class T>
RodNode* first_in_list(RodNode* node, RodText T::*key, const char* names) {
  for (; node != nullptr; node = rod_next(node)) {
    T* typed = rod_as<T>(node);
    if (typed != nullptr && rod_name_in_list(typed->*key, names)) return node;
  }
  return nullptr;
}

}  // namespace

std::int32_t rod_verdict(RodNode* node) {
  switch (rod_kind(node)) {
    case RodKind::Check:
      return begins_with(static_cast<RodCheck*>(node)->verdict, 'I')
                 ? kRodFailed
                 : kRodPassed;
    case RodKind::StubCall:
      return list_passes(static_cast<RodStubCall*>(node)->checks) ? kRodPassed
                                                                  : kRodFailed;
    case RodKind::Stub: {
      auto* stub = static_cast<RodStub*>(node);
      // A stub's own 'I' verdict fails it before its calls are walked.
      if (begins_with(stub->verdict, 'I')) return kRodFailed;
      return list_passes(stub->calls) ? kRodPassed : kRodFailed;
    }
    case RodKind::Environment:
      return list_passes(static_cast<RodEnvironment*>(node)->checks)
                 ? kRodPassed
                 : kRodFailed;
    // All three lists must pass. Environments are walked first, and a failure there skips the
    // rest.
    case RodKind::Element: {
      auto* element = static_cast<RodElement*>(node);
      return list_passes(element->environments) &&
                     list_passes(element->checks) && list_passes(element->stubs)
                 ? kRodPassed
                 : kRodFailed;
    }
    case RodKind::Test: {
      auto* test = static_cast<RodTest*>(node);
      // The verdict is kept plus one, so 0 in kept_verdict means not yet computed. The first call
      // computes and stores it, and later calls return it without walking the elements again.
      // Relaxed atomic access lets concurrent first calls each store without a data race.
      std::atomic_ref<std::int8_t> kept(test->kept_verdict);
      std::int8_t verdict = kept.load(std::memory_order_relaxed);
      if (verdict == 0) {
        verdict = static_cast<std::int8_t>(test_verdict(*test) + 1);
        kept.store(verdict, std::memory_order_relaxed);
      }
      return verdict - 1;
    }
    case RodKind::Service: {
      auto* service = static_cast<RodService*>(node);
      // Only a status beginning with 'I' fails a service directly; a '*' has no effect here.
      if (begins_with(service->status, 'I')) return kRodFailed;
      return list_passes(service->tests) ? kRodPassed : kRodFailed;
    }
    // A report passes only when every service passes, so one failing test anywhere fails it.
    case RodKind::Report:
      return list_passes(static_cast<RodReport*>(node)->services) ? kRodPassed
                                                                  : kRodFailed;
    case RodKind::Note:
    case RodKind::FileEntry:
      return kRodPassed;
    case RodKind::None:
      // No node fails; a node being released counts as absent.
      return node == nullptr ? kRodFailed : kRodPassed;
  }
  return kRodPassed;  // kinds beyond the known range
}

// The special pass maps to CORRECT, because only failure gives INCORRECT.
const char* rod_verdict_text(RodNode* node) {
  return rod_verdict(node) != kRodFailed ? "CORRECT" : "INCORRECT";
}

std::int32_t rod_test_count(RodNode* node) {
  return count_tests(node, [](RodNode*) { return true; });
}

std::int32_t rod_valid_count(RodNode* node) {
  // Any verdict other than failed counts, the special pass included.
  return count_tests(node,
                     [](RodNode* test) { return rod_verdict(test) != kRodFailed; });
}

std::int32_t rod_invalid_count(RodNode* node) {
  return count_tests(node,
                     [](RodNode* test) { return rod_verdict(test) == kRodFailed; });
}

std::int32_t rod_va_value(RodNode* node) {
  auto* stub = rod_as<RodStub>(node);
  // A va text starting with '*' gives -1 before any reading, so '*12' gives -1, not 12.
  if (stub != nullptr && begins_with(stub->va_text, '*')) return -1;
  return number_of(node, &RodStub::va_text);
}

std::int32_t rod_v1_value(RodNode* node) { return number_of(node, &RodStub::v1_text); }
std::int32_t rod_v2_value(RodNode* node) { return number_of(node, &RodStub::v2_text); }
std::int32_t rod_vi_value(RodNode* node) { return number_of(node, &RodTest::vi_text); }
std::int32_t rod_ei_value(RodNode* node) { return number_of(node, &RodTest::ei_text); }
std::int32_t rod_ic_value(RodNode* node) { return number_of(node, &RodTest::ic_text); }
// Reads whatever text rod_name gives for the node's kind.
std::int32_t rod_name_value(RodNode* node) { return read_number(rod_name(node)); }

// Each pass skips separators, then tests whether the word starting there begins with name and ends
// at a separator or at the end of the list; if not, it skips past that word. For 'abc' in 'xabc
// abc', 'xabc' fails the prefix test, the scan moves on to ' abc', and the second word matches.
int rod_name_in_list(const char* name, const char* names) {
  if (name == nullptr || name[0] == '\0' || names == nullptr || names[0] == '\0')
    return 0;
  std::string_view wanted(name);
  std::string_view rest(names);
  while (true) {
    std::size_t start = rest.find_first_not_of(kNameSeparators);
    if (start == std::string_view::npos) return 0;
    rest.remove_prefix(start);
    if (rest.substr(0, wanted.size()) == wanted &&
        (rest.size() == wanted.size() || is_name_separator(rest[wanted.size()])))
      return 1;
    std::size_t end = rest.find_first_of(kNameSeparators);
    if (end == std::string_view::npos) return 0;
    rest.remove_prefix(end);
  }
}

// Services are selected by type, and a node other than a report gives null.
RodNode* rod_first_service_in_list(RodNode* report, const char* names) {
  auto* root = rod_as<RodReport>(report);
  return root != nullptr
             ? first_in_list<RodService>(root->services.head, &RodService::type, names)
             : nullptr;
}

RodNode* rod_next_service_in_list(RodNode* service, const char* names) {
  auto* from = rod_as<RodService>(service);
  return from != nullptr ? first_in_list<RodService>(from->next, &RodService::type, names)
                         : nullptr;
}

// Tests are selected by ft text, starting at the service's first test.
RodNode* rod_first_test_in_list(RodNode* service, const char* names) {
  auto* from = rod_as<RodService>(service);
  return from != nullptr
             ? first_in_list<RodTest>(from->tests.head, &RodTest::ft_text, names)
             : nullptr;
}

RodNode* rod_next_test_in_list(RodNode* test, const char* names) {
  auto* from = rod_as<RodTest>(test);
  return from != nullptr ? first_in_list<RodTest>(from->next, &RodTest::ft_text, names)
                         : nullptr;
}
