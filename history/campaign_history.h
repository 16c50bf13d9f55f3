#pragma once
// The campaign history: one SQLite file that a CI pipeline carries from
// run to run, to which each run appends the campaign it rendered, whole or
// not at all. It keeps each campaign's figures and each report's, and each
// test's and requirement's status as runs of campaigns (first, last,
// status): a campaign that changes nothing adds a few rows, whatever the
// number of tests. A test is known by its report's label, its service, its
// name and its place among namesakes, as comparisons with a baseline know
// it.
//
// The file may come from anyone: it is used only when it is a history of
// this program, of a version this program knows, with exactly the tables it
// makes; it is opened without following a link, with triggers, views and
// untrusted functions off, and what is read from it is bounded.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "history/sqlite_handle.h"

namespace html {

// What a campaign's record holds: the figures the trends draw and
// history.csv lists.
struct CampaignFigures {
  std::string name;  // --campaign, or its time
  std::string time;  // UTC, ISO 8601
  std::int64_t reports = 0, unreadable = 0, tests = 0, passed = 0, failed = 0;
  bool with_list = false;  // the requirement figures mean something
  std::int64_t listed = 0, verified = 0, failing = 0, missing = 0, unknown = 0;
  bool compared = false;  // the change figures mean something
  std::int64_t newly_failing = 0, fixed = 0, added = 0, removed = 0;
};

struct StoredCampaign {
  std::int64_t id = 0;  // ascending in the order campaigns were appended
  CampaignFigures figures;
};

// The statuses of a requirement a history keeps: verified or failing when
// tests name it, missing when a list holds it and none does. Whether one is
// unknown depends on the list of the campaign that reads it.
enum class RecordedStatus : std::int64_t { Passed = 0, Failing = 1, Missing = 2 };

// One campaign's status of a test or requirement in a strip of the last
// campaigns: absent when it was not in that campaign.
struct StripCell {
  std::int64_t campaign = 0;
  bool present = false;
  std::int64_t status = 0;  // 0 passed; for a test 1 failed, for a requirement a RecordedStatus
};

// A test whose status changed at least kFlakyFlips times over the last
// kFlakyWindow campaigns.
struct FlakyTest {
  std::string report, service, test;
  std::int64_t flips = 0;
  bool is_new = false;  // not flaky over the window that ended one campaign earlier
  std::vector<StripCell> strip;
};

inline constexpr std::int64_t kFlakyWindow = 10;
inline constexpr std::int64_t kFlakyFlips = 3;

// Why a file cannot serve as the history.
enum class HistoryRefusal {
  None,
  Refused,   // not a history, a newer one, a link, not a regular file: status 2, the file untouched
  Unusable,  // cannot be opened or read (permissions, a full disk): status 1
};

class CampaignHistory {
 public:
  // The file, opened for this run; created with its tables when absent.
  // Nothing, with `refusal` and a message in `error`, when it cannot serve.
  static std::unique_ptr<CampaignHistory> open(const std::string& file, HistoryRefusal& refusal, std::string& error);

  const std::string& file() const { return file_; }
  // Whether the file can only be read (then nothing is appended).
  bool read_only() const { return read_only_; }

  // --- What the history held before this run.
  // The last campaign appended, if any.
  std::optional<StoredCampaign> last_campaign(std::string& error);
  // The labels of the reports of campaign `id`.
  bool reports_of(std::int64_t id, std::vector<std::string>& labels, std::string& error);
  // The tests of a report as campaign `id` had them, in their order.
  using TestSink = std::function<void(std::string_view service, std::string_view test, bool passed)>;
  bool tests_of(std::int64_t id, std::string_view label, const TestSink& sink, std::string& error);
  // The requirements of campaign `id`, by their matching key.
  using RequirementSink =
      std::function<void(std::string_view key, std::string_view name, RecordedStatus status)>;
  bool requirements_of(std::int64_t id, const RequirementSink& sink, std::string& error);

  // --- After this run's campaign is stored (or before, for what came
  // before it).
  // The last `count` campaigns up to and with `until`, oldest first.
  bool last_campaigns(std::int64_t until, std::int64_t count, std::vector<StoredCampaign>& campaigns,
                      std::string& error);
  // Every campaign, oldest first (history.csv).
  bool for_each_campaign(const std::function<void(const StoredCampaign&)>& sink, std::string& error);
  // The name of campaign `id`, and how many campaigns from it to `until`.
  bool campaign_span(std::int64_t id, std::int64_t until, std::string& name, std::int64_t& campaigns,
                     std::string& error);
  // The flaky tests over the window that ends with `until`, the most
  // flips first, at most `most` of them; `total` and `new_total` count all.
  bool flaky_tests(std::int64_t until, std::size_t most, std::vector<FlakyTest>& tests, std::int64_t& total,
                   std::int64_t& new_total, std::string& error);
  // A requirement's statuses over the last `count` campaigns up to
  // `until`, and the last campaign in which it was verified (0 for none).
  bool requirement_record(std::string_view key, std::int64_t until, std::int64_t count,
                          std::vector<StripCell>& strip, std::int64_t& last_verified, std::string& error);

  // --- Appending this run's campaign, in one transaction: nothing of it is
  // stored until commit() returns true.
  class Append;
  std::unique_ptr<Append> begin_append(const CampaignFigures& figures, std::string& error);

  sqlite3* connection() const { return db_.get(); }
  // SQLite's message for the last failure, with the file's name.
  std::string failure(std::string_view what) const;

 private:
  CampaignHistory(std::string file, SqliteConnection db, bool read_only);

  std::string file_;
  SqliteConnection db_;
  bool read_only_;
};

class CampaignHistory::Append {
 public:
  explicit Append(CampaignHistory& history);
  // Rolls back whatever commit() did not store.
  ~Append();
  Append(const Append&) = delete;
  Append& operator=(const Append&) = delete;

  std::int64_t campaign() const { return campaign_; }
  std::int64_t previous() const { return previous_; }

  // A report of the campaign, then its tests in their order. `readable`
  // false: a report that could not be read, which has no tests.
  bool report(std::string_view label, std::string_view status, std::int64_t tests, std::int64_t passed,
              std::int64_t failed);
  // A test of the last report given; `since` is set to the campaign from
  // which it has had this status without a break.
  bool test(std::string_view service, std::string_view name, bool passed, std::int64_t& since);
  // A requirement of the campaign, by its matching key.
  bool requirement(std::string_view key, std::string_view name, RecordedStatus status);
  // Ends the runs of what this campaign no longer holds, and commits. After
  // false, nothing of this campaign is stored.
  bool commit();

  const std::string& error() const { return error_; }

 private:
  friend class CampaignHistory;
  bool start(const CampaignFigures& figures);
  bool fail(std::string_view what);

  CampaignHistory& history_;
  sqlite3* db_;
  bool open_ = false;  // the transaction
  std::int64_t campaign_ = 0, previous_ = 0;
  std::int64_t report_ = 0;  // the last report given
  std::int64_t service_ = 0;
  std::string service_name_;
  // Namesakes: how many tests of a service and name the report has had.
  std::unordered_map<std::string, std::int64_t> namesakes_;
  std::string error_;
  // What this campaign holds, by id: the runs of the rest end.
  std::vector<std::int64_t> seen_tests_, seen_requirements_;
  SqliteStatement find_report_, add_report_, add_figures_, find_service_, add_service_, find_test_, add_test_,
      close_run_, add_run_, find_requirement_, add_requirement_, close_requirement_run_, add_requirement_run_;
};

}  // namespace html
