/*
 * Passes every ReportEvents call on, unchanged, to each target in the order the targets were
 * added, so one parse can feed several consumers at once. The fanout neither owns nor checks its
 * targets, so each one must stay alive while events flow. With no targets, every event is dropped.
 */
#pragma once
// One pass, several makers: the page, the JUnit suites and the summary of a
// report each hear every event of the pass, in this order.

#include <vector>

#include "pages/report_events.h"

namespace html {

class ReportFanout : public ReportEvents {
 public:
  // No duplicate check is made: a target added twice hears every event twice.
  void add(ReportEvents* events) { targets_.push_back(events); }

  // Every override has the same form: it walks targets_ front to back and passes its arguments
  // through unchanged.
  void run(const Attributes& a) override { for (auto* t : targets_) t->run(a); }
  void run_entry(std::string_view e, const Attributes& a) override { for (auto* t : targets_) t->run_entry(e, a); }
  void comment(const Holder& h, std::string_view x) override { for (auto* t : targets_) t->comment(h, x); }
  void requirement(const Holder& h, const Requirement& r) override { for (auto* t : targets_) t->requirement(h, r); }
  void listing(const Holder& h, const Listing& l) override { for (auto* t : targets_) t->listing(h, l); }
  void service_start(const Service& s) override { for (auto* t : targets_) t->service_start(s); }
  void service_end(const Service& s) override { for (auto* t : targets_) t->service_end(s); }
  void test_start(const Service& s, const Test& x) override { for (auto* t : targets_) t->test_start(s, x); }
  void test_end(const Service& s, const Test& x) override { for (auto* t : targets_) t->test_end(s, x); }
  void element(const Holder& h, std::string_view s) override { for (auto* t : targets_) t->element(h, s); }
  void element_end(const Holder& h, std::string_view s) override { for (auto* t : targets_) t->element_end(h, s); }
  void run_end() override { for (auto* t : targets_) t->run_end(); }

 private:
  // Raw pointers that the fanout does not own or delete.
  std::vector<ReportEvents*> targets_;
};

}  // namespace html
