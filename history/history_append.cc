// Appending a campaign: one transaction, taken at once (BEGIN IMMEDIATE)
// so that two runs appending to one file take turns, SQLite's busy timeout
// making the later one wait. A test's open run (last IS NULL) goes on while
// its status stays, so that a campaign that changes nothing writes nothing
// per test; a test that changes closes its run at the previous campaign
// and opens another; a test the campaign no longer holds closes its run.

#include <algorithm>
#include <utility>

#include "history/campaign_history.h"
#include "web/messages.h"

namespace html {

// Only binds the history and its connection; the transaction begins in start(), which is private
// and reachable from CampaignHistory as a friend.
CampaignHistory::Append::Append(CampaignHistory& history) : history_(history), db_(history.connection()) {}

CampaignHistory::Append::~Append() {
  // open_ still set means commit() never succeeded and fail() never ran; the rollback drops the
  // campaign row and every run change made since BEGIN.
  if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Only the first error is kept, so a later failure while unwinding cannot hide the step that
// failed. Clearing open_ makes every later call return false at once and stops the destructor from
// rolling back twice.
bool CampaignHistory::Append::fail(std::string_view what) {
  if (error_.empty()) error_ = history_.failure(what);
  if (open_) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    open_ = false;
  }
  return false;
}

bool CampaignHistory::Append::start(const CampaignFigures& figures) {
  const std::string storing = translate("messages", "storing the campaign");
  // The read-only check comes before BEGIN, so a history that cannot be written is never locked.
  if (history_.read_only()) {
    //: %1 is the history's file.
    error_ = fill(translate("messages", "the history %1 cannot be written; this campaign is not stored in it"),
                  {history_.file()});
    return false;
  }
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail(storing);
  // Set only after BEGIN succeeds, so a failed BEGIN issues no ROLLBACK.
  open_ = true;
  SqliteStatement last(db_, "SELECT coalesce(max(id), 0) FROM campaign");
  if (!last || last.step() != SQLITE_ROW) return fail(storing);
  // Read inside the transaction, so this is the campaign just before this one, or 0 for an empty
  // history; every run this campaign closes ends there.
  previous_ = last.integer(0);

  SqliteStatement add(db_,
                      "INSERT INTO campaign(name, time, reports, unreadable, tests, passed, failed, listed, verified, "
                      "failing, missing, unknown, newly_failing, fixed, added, removed) "
                      "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  if (!add) return fail(storing);
  add.bind(figures.name).bind(figures.time).bind(figures.reports).bind(figures.unreadable).bind(figures.tests);
  add.bind(figures.passed).bind(figures.failed);
  // The five requirement figures become NULL unless with_list, the four change figures NULL unless
  // compared; the bind order must match the column list.
  for (std::int64_t value : {figures.listed, figures.verified, figures.failing, figures.missing, figures.unknown}) {
    if (figures.with_list) add.bind(value);
    else add.bind_null();
  }
  for (std::int64_t value : {figures.newly_failing, figures.fixed, figures.added, figures.removed}) {
    if (figures.compared) add.bind(value);
    else add.bind_null();
  }
  if (!add.run()) return fail(storing);
  // The id of this campaign, which becomes the first of every run it opens.
  campaign_ = sqlite3_last_insert_rowid(db_);

  // Prepared once per campaign and reused for every report, test and requirement through reset().
  find_report_ = SqliteStatement(db_, "SELECT id FROM report WHERE label = ?");
  add_report_ = SqliteStatement(db_, "INSERT INTO report(label) VALUES(?)");
  add_figures_ = SqliteStatement(
      db_, "INSERT INTO report_figures(campaign, report, status, tests, passed, failed) VALUES(?, ?, ?, ?, ?, ?)");
  find_service_ = SqliteStatement(db_, "SELECT id FROM service WHERE report = ? AND name = ?");
  add_service_ = SqliteStatement(db_, "INSERT INTO service(report, name) VALUES(?, ?)");
  // The LEFT JOIN returns the test even without an open run; the run columns are then NULL, which
  // is how open_run is told apart below.
  find_test_ = SqliteStatement(db_,
                               "SELECT t.id, r.first, r.status FROM test t LEFT JOIN test_run r "
                               "ON r.test = t.id AND r.last IS NULL "
                               "WHERE t.service = ? AND t.name = ? AND t.occurrence = ?");
  add_test_ = SqliteStatement(db_, "INSERT INTO test(service, name, occurrence) VALUES(?, ?, ?)");
  close_run_ = SqliteStatement(db_, "UPDATE test_run SET last = ? WHERE test = ? AND last IS NULL");
  add_run_ = SqliteStatement(db_, "INSERT INTO test_run(test, first, last, status) VALUES(?, ?, NULL, ?)");
  find_requirement_ = SqliteStatement(db_,
                                      "SELECT q.id, r.status FROM requirement q LEFT JOIN requirement_run r "
                                      "ON r.requirement = q.id AND r.last IS NULL WHERE q.key = ?");
  add_requirement_ = SqliteStatement(db_, "INSERT INTO requirement(key, name) VALUES(?, ?)");
  close_requirement_run_ =
      SqliteStatement(db_, "UPDATE requirement_run SET last = ? WHERE requirement = ? AND last IS NULL");
  add_requirement_run_ =
      SqliteStatement(db_, "INSERT INTO requirement_run(requirement, first, last, status) VALUES(?, ?, NULL, ?)");
  for (const SqliteStatement* statement :
       {&find_report_, &add_report_, &add_figures_, &find_service_, &add_service_, &find_test_, &add_test_,
        &close_run_, &add_run_, &find_requirement_, &add_requirement_, &close_requirement_run_,
        &add_requirement_run_}) {
    // A failed prepare also rolls back the campaign row already inserted.
    if (!*statement) return fail(storing);
  }
  return true;
}

bool CampaignHistory::Append::report(std::string_view label, std::string_view status, std::int64_t tests,
                                     std::int64_t passed, std::int64_t failed) {
  // After a failure or commit, calls return false and add no new message.
  if (!open_) return false;
  const std::string storing = translate("messages", "storing the campaign");
  // A label names one report row across all campaigns: the same label reuses its id.
  find_report_.reset().bind(label);
  const int found = find_report_.step();
  if (found == SQLITE_ROW) {
    report_ = find_report_.integer(0);
  } else if (found == SQLITE_DONE) {
    if (!add_report_.reset().bind(label).run()) return fail(storing);
    report_ = sqlite3_last_insert_rowid(db_);
  } else {
    return fail(storing);
  }
  find_report_.reset();
  if (!add_figures_.reset().bind(campaign_).bind(report_).bind(status).bind(tests).bind(passed).bind(failed).run()) {
    return fail(storing);
  }
  // The service cache and namesake counts belong to one report; a service of the same name in
  // another report is looked up by that report's id and is another row.
  service_ = 0;
  service_name_.clear();
  namesakes_.clear();
  return true;
}

bool CampaignHistory::Append::test(std::string_view service, std::string_view name, bool passed,
                                   std::int64_t& since) {
  // A test given before any report is refused.
  if (!open_ || report_ == 0) return false;
  const std::string storing = translate("messages", "storing the campaign");
  // The last service's id is cached, so consecutive tests of one service need one lookup.
  if (service_ == 0 || service != service_name_) {
    find_service_.reset().bind(report_).bind(service);
    const int found = find_service_.step();
    if (found == SQLITE_ROW) {
      service_ = find_service_.integer(0);
    } else if (found == SQLITE_DONE) {
      if (!add_service_.reset().bind(report_).bind(service).run()) return fail(storing);
      service_ = sqlite3_last_insert_rowid(db_);
    } else {
      return fail(storing);
    }
    find_service_.reset();
    service_name_.assign(service);
  }
  std::string key(service);
  // The NUL separator keeps service "a" with test "bc" apart from service "ab" with test "c".
  key += '\0';
  key += name;
  // Counts within this report: the two "s/dup" tests get occurrences 0 and 1, in the order given.
  const std::int64_t occurrence = namesakes_[key]++;

  const std::int64_t status = passed ? 0 : 1;
  find_test_.reset().bind(service_).bind(name).bind(occurrence);
  const int found = find_test_.step();
  std::int64_t test = 0;
  bool open_run = false;
  std::int64_t run_first = 0, run_status = 0;
  if (found == SQLITE_ROW) {
    test = find_test_.integer(0);
    open_run = !find_test_.is_null(1);
    run_first = find_test_.integer(1);
    run_status = find_test_.integer(2);
  } else if (found != SQLITE_DONE) {
    return fail(storing);
  }
  find_test_.reset();
  if (test == 0) {
    if (!add_test_.reset().bind(service_).bind(name).bind(occurrence).run()) return fail(storing);
    test = sqlite3_last_insert_rowid(db_);
  }
  // Every test held, new or not, is recorded so commit() does not close its run.
  seen_tests_.push_back(test);
  // Unchanged status writes nothing; `since` is the run's first campaign, e.g. t2 failing since 3
  // gives 3 in campaigns 4 and 5.
  if (open_run && run_status == status) {
    since = run_first;
    return true;
  }
  // A changed status ends the old run at previous_, the last campaign that had it, and opens a run
  // at this campaign; a new test has no open run and only gets the new one.
  if (open_run && !close_run_.reset().bind(previous_).bind(test).run()) return fail(storing);
  if (!add_run_.reset().bind(test).bind(campaign_).bind(status).run()) return fail(storing);
  since = campaign_;
  return true;
}

bool CampaignHistory::Append::requirement(std::string_view key, std::string_view name, RecordedStatus status) {
  if (!open_) return false;
  const std::string storing = translate("messages", "storing the campaign");
  find_requirement_.reset().bind(key);
  const int found = find_requirement_.step();
  std::int64_t requirement = 0;
  bool open_run = false;
  std::int64_t run_status = 0;
  if (found == SQLITE_ROW) {
    requirement = find_requirement_.integer(0);
    open_run = !find_requirement_.is_null(1);
    run_status = find_requirement_.integer(1);
  } else if (found != SQLITE_DONE) {
    return fail(storing);
  }
  find_requirement_.reset();
  if (requirement == 0) {
    if (!add_requirement_.reset().bind(key).bind(name).run()) return fail(storing);
    requirement = sqlite3_last_insert_rowid(db_);
  }
  seen_requirements_.push_back(requirement);
  // RecordedStatus values 0, 1 and 2 are stored as they are and compared with the open run's
  // status.
  const auto code = static_cast<std::int64_t>(status);
  if (open_run && run_status == code) return true;
  if (open_run && !close_requirement_run_.reset().bind(previous_).bind(requirement).run()) return fail(storing);
  // Like tests, a requirement with a new or changed status opens a run starting at this campaign.
  if (!add_requirement_run_.reset().bind(requirement).bind(campaign_).bind(code).run()) return fail(storing);
  return true;
}

namespace {

// Closes at `previous` the open runs begun before `campaign` whose owner
// this campaign did not hold.
bool close_unseen(sqlite3* db, const char* table, const char* owner, std::vector<std::int64_t>& seen,
                  std::int64_t previous, std::int64_t campaign) {
  // Sorted so each open run's owner can be looked up with binary_search.
  std::sort(seen.begin(), seen.end());
  SqliteStatement open_runs(db, std::string("SELECT ") + owner + " FROM " + table +
                                    " WHERE last IS NULL AND first < ?");
  SqliteStatement close(db, std::string("UPDATE ") + table + " SET last = ? WHERE " + owner + " = ? AND last IS NULL");
  if (!open_runs || !close) return false;
  // Read first, then written: an UPDATE while the SELECT walks the index
  // it changes would miss rows.
  std::vector<std::int64_t> gone;
  open_runs.bind(campaign);
  int result;
  while ((result = open_runs.step()) == SQLITE_ROW) {
    const std::int64_t id = open_runs.integer(0);
    // An owner this campaign never named is gone; its run is closed below.
    if (!std::binary_search(seen.begin(), seen.end(), id)) gone.push_back(id);
  }
  if (result != SQLITE_DONE) return false;
  open_runs.reset();
  for (std::int64_t id : gone) {
    // The run ends at `previous`, the last campaign that held its owner.
    if (!close.reset().bind(previous).bind(id).run()) return false;
  }
  return true;
}

}  // namespace

bool CampaignHistory::Append::commit() {
  if (!open_) return false;
  const std::string storing = translate("messages", "storing the campaign");
  // Both closes use previous_, so a test or requirement that disappears keeps a run ending at its
  // last campaign.
  if (!close_unseen(db_, "test_run", "test", seen_tests_, previous_, campaign_) ||
      !close_unseen(db_, "requirement_run", "requirement", seen_requirements_, previous_, campaign_)) {
    return fail(storing);
  }
  // Statements still running would keep the commit from ending.
  for (SqliteStatement* statement :
       {&find_report_, &add_report_, &add_figures_, &find_service_, &add_service_, &find_test_, &add_test_,
        &close_run_, &add_run_, &find_requirement_, &add_requirement_, &close_requirement_run_,
        &add_requirement_run_}) {
    statement->reset();
  }
  // A failed COMMIT goes through fail(), which rolls back, so false means nothing of the campaign
  // is stored.
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail(storing);
  // Cleared only on success, so the destructor issues no ROLLBACK after a commit.
  open_ = false;
  return true;
}

}  // namespace html
