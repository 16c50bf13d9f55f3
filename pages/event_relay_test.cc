/*
 * Checks the relay against a target that hears the same report directly. It tests the same event
 * lines in the same order with every field, what was heard before a report breaks off, and a
 * target's exception coming back from finish(). Recorder turns each event into one text line that
 * holds every field, so comparing vectors of lines compares whole events. The fixture writes
 * generated reports into a temporary directory for each process and removes it after each test.
 */
#include "pages/event_relay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pages/report_fanout.h"
#include "pages/report_pass.h"

namespace fs = std::filesystem;

namespace {

// Every event with every field it carries, one line each.
class Recorder : public html::ReportEvents {
 public:
  std::vector<std::string> lines;

  void run(const html::Attributes& a) override { lines.push_back("run" + attributes(a)); }
  void run_entry(std::string_view e, const html::Attributes& a) override {
    lines.push_back("entry " + std::string(e) + attributes(a));
  }
  void comment(const html::Holder& h, std::string_view t) override {
    lines.push_back("comment " + holder(h) + " [" + std::string(t) + "]");
  }
  void requirement(const html::Holder& h, const html::Requirement& r) override {
    lines.push_back("requirement " + holder(h) + " " + std::string(r.name) + " " + std::string(r.status) +
                    attributes(r.attributes));
  }
  void listing(const html::Holder& h, const html::Listing& l) override {
    std::string line = "listing " + holder(h) + " " + std::string(l.module);
    // The lines are turned into text during the call, since the relay's vector is reused for the
    // next listing.
    for (const html::CoverageLine& c : *l.lines) {
      line += " [" + std::string(c.code) + "] " + std::to_string(c.covered) + "/" + std::to_string(c.branches);
    }
    lines.push_back(line);
  }
  void service_start(const html::Service& s) override { lines.push_back("service " + service(s)); }
  void service_end(const html::Service& s) override { lines.push_back("service end " + service(s)); }
  void test_start(const html::Service& s, const html::Test& t) override {
    lines.push_back("test " + service(s) + " " + test(t));
  }
  void test_end(const html::Service& s, const html::Test& t) override {
    lines.push_back("test end " + service(s) + " " + test(t));
  }
  void element(const html::Holder& h, std::string_view s) override {
    lines.push_back("element " + holder(h) + " " + std::string(s));
  }
  void element_end(const html::Holder& h, std::string_view s) override {
    lines.push_back("element end " + holder(h) + " " + std::string(s));
  }
  void run_end() override { lines.push_back("run end"); }

 private:
  static std::string attributes(const html::Attributes& a) {
    std::string out;
    // Brackets around each value make an empty name or value visible, as " =[]".
    for (const auto& [n, v] : a) out += " " + std::string(n) + "=[" + std::string(v) + "]";
    return out;
  }
  static std::string holder(const html::Holder& h) {
    // The level is shown as its integer value, and both numbers are included, so a change to any
    // holder field shows up in the line.
    return std::to_string(static_cast<int>(h.level)) + ":" + std::string(h.service) + "/" + std::string(h.test) +
           "/" + std::string(h.element) + "#" + std::to_string(h.service_number) + "." +
           std::to_string(h.test_number);
  }
  static std::string service(const html::Service& s) {
    return std::string(s.name) + "|" + std::string(s.type) + "|" + std::string(s.status) + "|" +
           std::to_string(s.passed) + "|" + std::to_string(s.failed) + "|" + std::to_string(s.tests) + "|" +
           std::to_string(s.number);
  }
  static std::string test(const html::Test& t) {
    return std::string(t.name) + "|" + std::string(t.status) + "|" + std::to_string(t.number);
  }
};

// Throws on the first test it hears.
class Failing : public Recorder {
 public:
  // On the relay's thread this throw ends replay; the lines recorded before it stay in lines.
  void test_start(const html::Service&, const html::Test&) override { throw std::runtime_error("disk full"); }
};

class EventRelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running in parallel from sharing files.
    dir_ = fs::temp_directory_path() / ("event_relay_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A report of `services` services with every kind of note on every
  // holder, texts that differ from one to the next, and empty ones.
  std::string report(int services) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<RUN STATUS=\"KO\" AUTHOR=\"\">\n";
    text += "<REPORT_INFO REPORT_NAME=\"relay &amp; co\" RUN_DATE=\"2024-03-12 10:22:45\"/>\n";
    text += "<HOST NAME=\"h\" VALUE=\"x86\"/>\n<COMMENT>run note</COMMENT>\n";
    text += "<REQUIREMENTS><REQUIREMENT NAME=\"R0\" STATUS=\"OK\"/></REQUIREMENTS>\n";
    for (int s = 1; s <= services; ++s) {
      const std::string n = std::to_string(s);
      text += "<SERVICE NAME=\"svc " + n + "\" TYPE=\"unit\" STATUS=\"KO\" NB_VALID=\"1\" NB_INVALID=\"1\" NB_TEST=\"2\">";
      // Non-ASCII UTF-8 bytes check that texts cross the batch byte for byte.
      text += "<COMMENT>service note " + n + " \xC3\xA9t\xC3\xA9</COMMENT>";
      // An empty COMMENT gives a zero-length text, the case where only the eight-byte length is
      // written.
      text += "<TEST NAME=\"t1 " + n + "\" STATUS=\"OK\"><COMMENT></COMMENT></TEST>";
      // The attribute with an empty name and value checks that empty texts keep their place in
      // attribute lists.
      text += "<TEST NAME=\"t2\" STATUS=\"KO\"><REQUIREMENTS><REQUIREMENT NAME=\"R" + n +
              "\" STATUS=\"KO\"><ATTRIBUTE NAME=\"level\" VALUE=\"high " + n + "\"/><ATTRIBUTE NAME=\"\" VALUE=\"\"/>"
              "</REQUIREMENT></REQUIREMENTS>";
      text += "<ELEMENT NAME=\"e " + n + "\" STATUS=\"KO\"><COMMENT>why " + n + "</COMMENT>";
      // The second coverage line has an empty CODE, and its branch count differs per service.
      text += "<COVERAGE_RESULT MODULE=\"m" + n + ".c\"><COVERAGE_DETAILS CODE=\"if (a &lt; " + n +
              ")\" COVERED_BRANCH=\"1\" BRANCH_NUMBER=\"2\"/><COVERAGE_DETAILS CODE=\"\" COVERED_BRANCH=\"0\" "
              "BRANCH_NUMBER=\"" + n + "\"/></COVERAGE_RESULT></ELEMENT></TEST>";
      text += "</SERVICE>\n";
    }
    return text + "</RUN>\n";
  }

  std::string write(const std::string& text) {
    const fs::path file = dir_ / "relay.req.xml";
    // Binary mode writes the text's bytes unchanged.
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }

  fs::path dir_;
};

TEST_F(EventRelayTest, TheTargetHearsWhatThePassSaysInOrderWithEveryField) {
  // Enough services for many batches, so that the parser waits for room
  // in the queue more than once.
  const std::string file = write(report(4000));
  Recorder direct;
  html::ReadError error;
  ASSERT_TRUE(html::read_report(file, direct, error)) << error.message;
  // This ensures the report is big enough for the comparison to cross many batches.
  ASSERT_GT(direct.lines.size(), 40000u);

  Recorder relayed, beside;
  html::ReportFanout fanout;
  html::EventRelay relay(relayed);
  // The fanout feeds beside directly and the relay alongside it, so beside shows the fanout alone
  // changes nothing.
  fanout.add(&beside);
  fanout.add(&relay);
  ASSERT_TRUE(html::read_report(file, fanout, error)) << error.message;
  // finish() must come before the comparison, because until it returns relayed may still be
  // hearing events on its own thread.
  relay.finish();
  EXPECT_EQ(beside.lines, direct.lines);
  ASSERT_EQ(relayed.lines.size(), direct.lines.size());
  // Asserting index by index reports the first event that differs.
  for (std::size_t at = 0; at < direct.lines.size(); ++at) ASSERT_EQ(relayed.lines[at], direct.lines[at]) << at;
}

TEST_F(EventRelayTest, AReportThatStopsHalfWayGivesWhatWasHeardBeforeTheStop) {
  std::string text = report(300);
  // Cutting the text in half breaks the report mid-way, so read_report fails after some events.
  text.resize(text.size() / 2);
  const std::string file = write(text);
  Recorder direct, relayed;
  html::ReadError error;
  EXPECT_FALSE(html::read_report(file, direct, error));
  {
    html::EventRelay relay(relayed);
    EXPECT_FALSE(html::read_report(file, relay, error));
    // No finish(): leaving the scope waits for the thread all the same.
  }
  // The destructor handed over the partial batch, so relayed heard everything direct did.
  EXPECT_EQ(relayed.lines, direct.lines);
  // The report broke off, so no run_end was heard.
  EXPECT_NE(relayed.lines.back(), "run end");
}

TEST_F(EventRelayTest, WhatTheTargetThrowsComesBackAndThePassIsNotHeldUp) {
  const std::string file = write(report(4000));
  Recorder direct;
  html::ReadError error;
  ASSERT_TRUE(html::read_report(file, direct, error)) << error.message;
  Failing failing;
  html::EventRelay relay(failing);
  // The thread stops at the throw; the pass goes on to its end all the same.
  EXPECT_TRUE(html::read_report(file, relay, error)) << error.message;
  EXPECT_THROW(relay.finish(), std::runtime_error);
  // Heard: everything before the first test, and nothing after.
  std::size_t first_test = 0;
  while (first_test < direct.lines.size() && direct.lines[first_test].rfind("test ", 0) != 0) ++first_test;
  ASSERT_LT(first_test, direct.lines.size());
  EXPECT_EQ(failing.lines, std::vector<std::string>(direct.lines.begin(),
                                                    direct.lines.begin() + static_cast<std::ptrdiff_t>(first_test)));
  // Once finished, the relay takes no more events and throws no more.
  relay.run_end();
  EXPECT_NO_THROW(relay.finish());
}

}  // namespace
