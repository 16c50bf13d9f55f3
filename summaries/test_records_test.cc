#include "summaries/test_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/tool_run.h"
#include "web/markup.h"

namespace html {
namespace {

// What a reader gets back, one line per test: "s/t +|REQ,REQ|SERVICE_REQ".
std::vector<std::string> read_back(const TestRecords& records, const RecordedRange& range, bool& ok) {
  std::vector<std::string> lines;
  ok = records.for_each(range, [&](const TestRecord& test) {
    std::string line = std::to_string(test.service_number) + ":" + std::string(test.service) + "/" +
                       std::to_string(test.test_number) + ":" + std::string(test.test) + (test.passed ? " +|" : " -|");
    for (std::string_view name : test.requirements) line += std::string(name) + ",";
    line += "|";
    for (std::string_view name : test.service_requirements) line += std::string(name) + ",";
    lines.push_back(line);
  });
  return lines;
}

TEST(TestRecordsTest, ReportsReadBackInOrderWithTheirServicesRequirements) {
  TempDir dir;
  TestRecords records;
  ASSERT_TRUE(records.open(dir.path().string()));

  // A first report: its second service names no requirement; its third
  // names one only once its tests are over, as a service ends.
  const RecordedRange first_start = records.mark();
  records.add(1, 1, true, "push", "one", {"R1"});
  records.add(1, 2, false, "push", "full", {});
  records.add_service(1, {"R_PUSH", "R_STACK"});
  records.add(2, 1, true, "pop", "empty", {});
  records.add(3, 1, true, "peek", "top", {"R2", "R3"});
  records.add_service(3, {"R_PEEK"});
  const RecordedRange first = records.since(first_start);

  // A report that turned out unreadable leaves nothing behind.
  const RecordedRange cut_start = records.mark();
  records.add(1, 1, true, "cut", "half", {"R9"});
  records.add_service(1, {"R_CUT"});
  records.truncate(cut_start);

  // Then texts as the summary keeps them: a name past what any reader
  // takes is cut, bytes that are no text become U+FFFD; and a record longer
  // than a piece the reader takes at once.
  const RecordedRange second_start = records.mark();
  const std::string long_name(3u << 20, 'x');
  records.add(1, 1, true, long_name, "t\xff", {long_name});
  records.add(1, 2, true, "s", "t2", std::vector<std::string>(40, std::string(kShownTextBytes, 'r')));
  const RecordedRange second = records.since(second_start);
  ASSERT_FALSE(records.failed());

  bool ok = false;
  EXPECT_EQ(read_back(records, first, ok),
            (std::vector<std::string>{"1:push/1:one +|R1,|R_PUSH,R_STACK,", "1:push/2:full -||R_PUSH,R_STACK,",
                                      "2:pop/1:empty +||", "3:peek/1:top +|R2,R3,|R_PEEK,"}));
  EXPECT_TRUE(ok);
  const std::vector<std::string> lines = read_back(records, second, ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(lines.size(), 2u);
  const std::string cut = std::string(kShownTextBytes, 'x') + "\u2026";
  EXPECT_EQ(lines[0], "1:" + cut + "/1:t\ufffd +|" + cut + ",|");
  EXPECT_EQ(lines[1].size(), std::string("1:s/2:t2 +||").size() + 40 * (kShownTextBytes + 1));
}

TEST(TestRecordsTest, ARangeThatCutsARecordIsRefused) {
  TempDir dir;
  TestRecords records;
  ASSERT_TRUE(records.open(dir.path().string()));
  const RecordedRange start = records.mark();
  records.add(1, 1, true, "s", "t", {"R"});
  records.add(1, 2, true, "s", "u", {"R"});
  RecordedRange range = records.since(start);
  range.to -= 3;  // the last record no longer fits
  bool ok = true;
  const std::vector<std::string> lines = read_back(records, range, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
}  // namespace html
