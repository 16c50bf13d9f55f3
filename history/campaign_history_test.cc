/*
 * Exercises the campaign history on a file in a temporary directory. A fixture opens the history,
 * appends campaigns described as reports of ordered "service/test" results plus requirement
 * statuses, and counts a table's rows through the raw connection. One test appends five scripted
 * campaigns and checks failing-since values, flaky tests, requirement strips and what each
 * campaign reads back as. Another checks that an unchanged campaign adds no run rows and that an
 * Append destroyed without commit leaves nothing behind. The last builds files that must be
 * refused and checks the refusal kind, the message, and that their bytes stay as they were.
 */
#include "history/campaign_history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "testsupport/tool_run.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, because the
// stream iterator then ends at once.
std::string contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One campaign as the test describes it: per report, its tests as
// "service/test" with a status ('+' passed, '-' failed), and requirements.
struct Campaign {
  // Report label to its tests in order; std::map makes append store reports in label order, so "A"
  // comes before "B".
  std::map<std::string, std::vector<std::pair<std::string, bool>>> reports;
  // Requirement key to its status; append passes the key as the requirement's name too.
  std::map<std::string, html::RecordedStatus> requirements;
};

class CampaignHistoryTest : public ::testing::Test {
 protected:
  // A refusal records a test failure with the history's message, but the caller still receives the
  // null pointer.
  std::unique_ptr<html::CampaignHistory> open() {
    html::HistoryRefusal refusal;
    std::string error;
    auto history = html::CampaignHistory::open(file_, refusal, error);
    EXPECT_TRUE(history) << error;
    return history;
  }

  // Appends CAMPAIGN; the "since" of each test, by "report:service/test#n".
  std::map<std::string, std::int64_t> append(html::CampaignHistory& history, const Campaign& campaign,
                                             const std::string& name) {
    // Only name, time and reports are set; with_list and compared stay false, so the requirement
    // and change figures are stored as NULL.
    html::CampaignFigures figures;
    figures.name = name;
    figures.time = "2026-12-13T00:00:00Z";
    figures.reports = static_cast<std::int64_t>(campaign.reports.size());
    std::string error;
    auto append = history.begin_append(figures, error);
    EXPECT_TRUE(append) << error;
    std::map<std::string, std::int64_t> since;
    for (const auto& [label, tests] : campaign.reports) {
      // Every report gets status "OK" and zero figures; only its tests matter in these checks.
      EXPECT_TRUE(append->report(label, "OK", 0, 0, 0)) << append->error();
      // Counts each path's earlier occurrences in this report so the "#n" of the key matches the
      // occurrence the history gives namesakes: the first "s/dup" is #0, the second #1.
      std::map<std::string, int> seen;
      for (const auto& [path, passed] : tests) {
        const std::size_t slash = path.find('/');
        std::int64_t from = 0;
        // Splits at the first slash: "s/t1" gives service "s" and test "t1".
        EXPECT_TRUE(append->test(path.substr(0, slash), path.substr(slash + 1), passed, from)) << append->error();
        since[label + ":" + path + "#" + std::to_string(seen[path]++)] = from;
      }
    }
    for (const auto& [key, status] : campaign.requirements) {
      EXPECT_TRUE(append->requirement(key, key, status)) << append->error();
    }
    // commit runs even after an earlier EXPECT failed; a failed step has already rolled back, so
    // commit then returns false as well.
    EXPECT_TRUE(append->commit()) << append->error();
    return since;
  }

  // The table name is spliced into the SQL, so only the fixed table names used below are passed.
  // Gives -1 when the count yields no row.
  std::int64_t rows(html::CampaignHistory& history, const std::string& table) {
    html::SqliteStatement count(history.connection(), "SELECT count(*) FROM " + table);
    return count.step() == SQLITE_ROW ? count.integer(0) : -1;
  }

  // Each test gets its own fixture instance, so file_ inside dir_ starts absent and the first open
  // creates it.
  TempDir dir_;
  std::string file_ = (dir_ / "history.db").string();
};

using html::RecordedStatus;

// Five campaigns: t1 always passes, t2 fails from the third on, t3 flips
// each time, two namesakes keep their places, report B comes in the second
// campaign and goes after the third; requirement R1 is verified, then
// failing, then verified again.
std::vector<Campaign> five_campaigns() {
  std::vector<Campaign> campaigns;
  for (int number = 1; number <= 5; ++number) {
    Campaign campaign;
    auto& a = campaign.reports["A"];
    // Worked statuses: t2 is `number < 3`, so it passes in campaigns 1 and 2 and fails in 3, 4 and
    // 5; t3 passes on odd numbers only.
    a = {{"s/t1", true}, {"s/t2", number < 3}, {"s/t3", number % 2 == 1}, {"s/dup", true}, {"s/dup", false}};
    // Report B exists only in campaigns 2 and 3, so its test's run must end when campaign 4 drops
    // it.
    if (number == 2 || number == 3) campaign.reports["B"] = {{"u/b1", true}};
    campaign.requirements["R1"] = number == 2 ? RecordedStatus::Failing : RecordedStatus::Passed;
    // R2 is Missing in every campaign, so it is never verified.
    campaign.requirements["R2"] = RecordedStatus::Missing;
    campaigns.push_back(campaign);
  }
  return campaigns;
}

TEST_F(CampaignHistoryTest, FailingSinceFlakyStripsAndTheCampaignsAsAppended) {
  auto history = open();
  std::map<std::string, std::int64_t> since;
  int number = 0;
  // The file is new, so the campaigns get ids 1 to 5; `since` keeps only the map of the fifth
  // append.
  for (const Campaign& campaign : five_campaigns()) since = append(*history, campaign, "c" + std::to_string(++number));

  // Failing since: t2 since the third campaign, three campaigns long.
  EXPECT_EQ(since["A:s/t2#0"], 3);
  // t1 passed throughout, so its one run began at 1; t3 changed again at 5, so its run began
  // there.
  EXPECT_EQ(since["A:s/t1#0"], 1);
  EXPECT_EQ(since["A:s/t3#0"], 5);
  // The second "s/dup" failed in every campaign while the first passed; one shared record would
  // have flipped each time and given 5.
  EXPECT_EQ(since["A:s/dup#1"], 1) << "the second namesake keeps its own record";
  std::string name, error;
  std::int64_t campaigns = 0;
  // The span from 3 to 5 counts campaigns 3, 4 and 5.
  ASSERT_TRUE(history->campaign_span(3, 5, name, campaigns, error)) << error;
  EXPECT_EQ(name, "c3");
  EXPECT_EQ(campaigns, 3);

  // Flaky: t3 changed at 2, 3, 4 and 5; flaky since the fourth campaign,
  // so not new at the fifth.
  std::vector<html::FlakyTest> flaky;
  std::int64_t total = 0, new_total = 0;
  // kFlakyWindow of 10 covers all five campaigns; t3 flips at 2, 3, 4 and 5, four times, reaching
  // kFlakyFlips of 3, while t2 flips only once, at 3.
  ASSERT_TRUE(history->flaky_tests(5, 10, flaky, total, new_total, error)) << error;
  ASSERT_EQ(flaky.size(), 1u);
  EXPECT_EQ(flaky[0].report + ":" + flaky[0].service + "/" + flaky[0].test, "A:s/t3");
  EXPECT_EQ(flaky[0].flips, 4);
  // Over the window ending at 4, t3 already had three flips (2, 3, 4), so at 5 it is not new.
  EXPECT_FALSE(flaky[0].is_new);
  ASSERT_EQ(flaky[0].strip.size(), 5u);
  std::string strip;
  // One character per campaign: '+' passed, '-' failed, '.' absent.
  for (const html::StripCell& cell : flaky[0].strip) strip += !cell.present ? '.' : cell.status == 0 ? '+' : '-';
  EXPECT_EQ(strip, "+-+-+");
  flaky.clear();
  // The window ending at 3 holds only the flips at 2 and 3, two in all, so at 4 t3 counts as newly
  // flaky.
  ASSERT_TRUE(history->flaky_tests(4, 10, flaky, total, new_total, error)) << error;
  ASSERT_EQ(flaky.size(), 1u);
  EXPECT_TRUE(flaky[0].is_new);
  EXPECT_EQ(new_total, 1);

  // R1's strip and its last verified campaign.
  std::vector<html::StripCell> cells;
  std::int64_t verified = 0;
  ASSERT_TRUE(history->requirement_record("R1", 5, 10, cells, verified, error)) << error;
  strip.clear();
  for (const html::StripCell& cell : cells) strip += !cell.present ? '.' : cell.status == 0 ? '+' : '-';
  // R1 was Failing only in campaign 2.
  EXPECT_EQ(strip, "+-+++");
  EXPECT_EQ(verified, 5);
  ASSERT_TRUE(history->requirement_record("R1", 2, 10, cells, verified, error)) << error;
  // Asking up to 2 ignores the later verified campaigns, leaving 1.
  EXPECT_EQ(verified, 1) << "at the second campaign, last verified in the first";
  ASSERT_TRUE(history->requirement_record("R2", 5, 10, cells, verified, error)) << error;
  // R2 was only ever Missing, so no campaign verified it and 0 is returned.
  EXPECT_EQ(verified, 0);

  // Report B: in campaigns 2 and 3 only.
  std::vector<std::string> labels;
  ASSERT_TRUE(history->reports_of(3, labels, error));
  // Campaign 3 is the last to hold B.
  EXPECT_EQ(labels, (std::vector<std::string>{"A", "B"}));
  labels.clear();
  ASSERT_TRUE(history->reports_of(5, labels, error));
  EXPECT_EQ(labels, (std::vector<std::string>{"A"}));
  std::vector<std::string> tests;
  auto collect = [&](std::string_view service, std::string_view test, bool passed) {
    tests.push_back(std::string(service) + "/" + std::string(test) + (passed ? "+" : "-"));
  };
  ASSERT_TRUE(history->tests_of(3, "B", collect, error));
  EXPECT_EQ(tests, (std::vector<std::string>{"u/b1+"}));
  tests.clear();
  ASSERT_TRUE(history->tests_of(5, "B", collect, error));
  // Asking for a report the campaign lacks calls the sink no times and still succeeds.
  EXPECT_TRUE(tests.empty());
  ASSERT_TRUE(history->tests_of(2, "A", collect, error));
  // In campaign 2 t2 still passed and t3, on an even number, failed; namesakes come back in their
  // stored order.
  EXPECT_EQ(tests, (std::vector<std::string>{"s/t1+", "s/t2+", "s/t3-", "s/dup+", "s/dup-"}));

  std::vector<html::StoredCampaign> last;
  // The last three up to 5, oldest first: c3, c4, c5.
  ASSERT_TRUE(history->last_campaigns(5, 3, last, error));
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last.front().figures.name, "c3");
  EXPECT_EQ(last.back().figures.name, "c5");
}

TEST_F(CampaignHistoryTest, ACampaignThatChangesNothingWritesNoRunAndOneThatIsNotCommittedNothing) {
  auto history = open();
  const std::vector<Campaign> campaigns = five_campaigns();
  // Appends the fifth scripted campaign twice: the second append changes no status, so no run may
  // be opened or closed.
  append(*history, campaigns[4], "first");
  const std::int64_t test_runs = rows(*history, "test_run"), requirement_runs = rows(*history, "requirement_run");
  append(*history, campaigns[4], "same");
  EXPECT_EQ(rows(*history, "test_run"), test_runs);
  EXPECT_EQ(rows(*history, "requirement_run"), requirement_runs);
  // report_figures takes a row per report per campaign whatever changed; campaign 5 holds only A,
  // so two rows.
  EXPECT_EQ(rows(*history, "report_figures"), 2);

  {
    html::CampaignFigures figures;
    figures.name = "abandoned";
    std::string error;
    auto append = history->begin_append(figures, error);
    ASSERT_TRUE(append);
    ASSERT_TRUE(append->report("A", "KO", 1, 0, 1));
    std::int64_t since = 0;
    // Failing t1 would have closed its passing run and opened a failing one; destroying the Append
    // must roll all of that back.
    ASSERT_TRUE(append->test("s", "t1", false, since));
  }  // destroyed without commit
  // The abandoned campaign's row is gone too, so the next campaign's id follows "same".
  EXPECT_EQ(rows(*history, "campaign"), 2);
  EXPECT_EQ(rows(*history, "test_run"), test_runs);
  std::string error;
  EXPECT_EQ(history->last_campaign(error)->figures.name, "same");
}

TEST_F(CampaignHistoryTest, FilesThatAreNoHistoryOfThisVersionAreRefusedAndLeftAsTheyAre) {
  {
    // Creates a history with its tables; leaving the scope closes it before it is copied below.
    auto history = open();  // a history of this version, for the copies below
  }
  const std::string made = file_;
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    html::HistoryRefusal refusal;
    const char* says;
  } cases[] = {
      {"text", [](const std::string& f) { std::ofstream(f) << "campaign,tests\n1,2\n"; }, html::HistoryRefusal::Refused,
       "is not a history of trepgen-html"},
      {"other_database",
       [](const std::string& f) {
         // A valid SQLite file with a table of its own, not one this program makes.
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE notes(x)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       html::HistoryRefusal::Refused, "is not a history of trepgen-html"},
      {"newer",
       [&](const std::string& f) {
         fs::copy_file(made, f);
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         // Stamps user_version 2 on a copy of a real history; open is expected to report it as a
         // newer history.
         sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       html::HistoryRefusal::Refused, "newer trepgen-html (version 2)"},
      {"planted_trigger",
       [&](const std::string& f) {
         fs::copy_file(made, f);
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         // A real history plus one trigger that would empty test_run on every insert into
         // campaign; one extra object is enough for refusal.
         sqlite3_exec(db, "CREATE TRIGGER t AFTER INSERT ON campaign BEGIN DELETE FROM test_run; END", nullptr,
                      nullptr, nullptr);
         sqlite3_close(db);
       },
       html::HistoryRefusal::Refused, "is not a history of trepgen-html"},
      {"link", [&](const std::string& f) { fs::create_symlink(made, f); }, html::HistoryRefusal::Refused,
       "is a link"},
      {"journal_link",
       [&](const std::string& f) {
         fs::copy_file(made, f);
         // The file itself is a regular copy; only the journal path beside it is a link, to a path
         // that does not exist.
         fs::create_symlink(dir_ / "elsewhere", f + "-journal");
       },
       html::HistoryRefusal::Refused, "is a link"},
      {"directory", [](const std::string& f) { fs::create_directory(f); }, html::HistoryRefusal::Refused,
       "is not a regular file"},
  };
  for (const Case& c : cases) {
    const std::string file = (dir_ / c.name).string();
    c.make(file);
    std::error_code ignored;
    // symlink_status does not follow links, so link and directory cases are not regular and their
    // contents are not compared.
    const bool regular = fs::is_regular_file(fs::symlink_status(file, ignored));
    const std::string before = regular ? contents(file) : "";
    html::HistoryRefusal refusal = html::HistoryRefusal::None;
    std::string error;
    EXPECT_FALSE(html::CampaignHistory::open(file, refusal, error)) << c.name;
    EXPECT_EQ(refusal, c.refusal) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    if (regular) {
      // Refusal must not write anything, not even a journal replay or schema creation.
      EXPECT_EQ(contents(file), before) << c.name << " was changed";
    }
  }
  // An empty file is a history not begun.
  std::ofstream(dir_ / "empty.db").close();
  html::HistoryRefusal refusal;
  std::string error;
  // A zero-byte file is accepted and becomes a history with its tables.
  EXPECT_TRUE(html::CampaignHistory::open((dir_ / "empty.db").string(), refusal, error)) << error;
}

}  // namespace
