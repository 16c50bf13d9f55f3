#pragma once
// Some makers of a report's outputs hear its pass on a second thread: the
// relay writes each event, with copies of its texts (the parser's buffers
// do not wait), into batches that a bounded queue carries to a thread of
// its own, where the target hears them in the order they came. The parser
// never runs more than a few batches ahead, so memory stays what the
// batches hold, whatever the report.
//
// finish() hands over what is left and waits until the target has heard
// it all; the destructor does the same, so no thread outlives the relay,
// whatever path leaves it.

#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "pages/report_events.h"
#include "web/bounded_queue.h"

namespace html {

class EventRelay : public ReportEvents {
 public:
  // Batches of about this many bytes, at most kBatches of them waiting.
  static constexpr std::size_t kBatchBytes = 64u << 10;
  static constexpr std::size_t kBatches = 16;

  // Starts the thread on which `target` hears the events.
  explicit EventRelay(ReportEvents& target);
  ~EventRelay() override;
  EventRelay(const EventRelay&) = delete;
  EventRelay& operator=(const EventRelay&) = delete;

  void run(const Attributes& attributes) override;
  void run_entry(std::string_view element, const Attributes& attributes) override;
  void comment(const Holder& holder, std::string_view text) override;
  void requirement(const Holder& holder, const Requirement& requirement) override;
  void listing(const Holder& holder, const Listing& listing) override;
  void service_start(const Service& service) override;
  void service_end(const Service& service) override;
  void test_start(const Service& service, const Test& test) override;
  void test_end(const Service& service, const Test& test) override;
  void element(const Holder& holder, std::string_view status) override;
  void element_end(const Holder& holder, std::string_view status) override;
  void run_end() override;

  // Waits until the target has heard every event and its thread has ended;
  // what the target threw is thrown here. Events after it are not heard.
  void finish();

 private:
  void sent();  // after an event: the batch goes once it is full
  void hand_over();
  void stop();
  void work();

  ReportEvents& target_;
  BoundedQueue<std::string> queue_{kBatches};
  std::string batch_;
  std::exception_ptr failure_;  // what the target threw, on its thread
  bool finished_ = false;
  std::thread thread_;  // last: it starts once everything it uses is made
};

}  // namespace html
