/*
 * Keeps a SQLite file of past campaigns and reads trends, baselines and flaky tests back from it.
 * CampaignHistory::open checks the file and SQLite's journal files with lstat, opens the file for
 * writing (or only for reading when it exists but cannot be written), hardens the connection,
 * reads the stamps and the schema in one transaction, and then either makes the tables of an empty
 * file or refuses a file whose application id, version or schema differ from this code's. Each
 * query method prepares its statement, binds campaign ids, passes text through valid_text and
 * usually cut_text, and on failure builds its message with failure(). Writing goes through
 * begin_append, which gives back an Append only after its start succeeds.
 */
#include "history/campaign_history.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "history/history_schema.h"
#include "web/messages.h"
#include "web/valid_text.h"

namespace html {
namespace {

// Waits this long for another run's append to end: two CI jobs may append
// to one file at once, and one of them waits its turn.
constexpr int kBusyMilliseconds = 10 * 60 * 1000;
// No text a history holds is longer: names are cut far below this.
constexpr int kLongestText = 8 << 20;
// A report has no more tests than this; a history that says otherwise is
// not read further.
constexpr std::int64_t kMostTestsOfReport = 20'000'000;

using Schema = std::vector<std::tuple<std::string, std::string, std::string, std::string>>;

// Rows come ordered by type and name, so two schemas compare equal as vectors whatever order their
// objects were made in; rows are appended, never cleared, and false means the statement failed or
// stepping stopped on anything but SQLITE_DONE.
bool read_schema(sqlite3* db, Schema& schema) {
  SqliteStatement rows(db, "SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_schema ORDER BY type, name");
  if (!rows) return false;
  int result;
  while ((result = rows.step()) == SQLITE_ROW) {
    schema.emplace_back(rows.text(0), rows.text(1), rows.text(2), rows.text(3));
  }
  return result == SQLITE_DONE;
}

// Stops at the first statement that fails and leaves the ones before it made, so callers run it
// inside a transaction they can roll back.
bool create_tables(sqlite3* db) {
  for (const history_schema::Object& object : history_schema::kObjects) {
    const std::string sql(object.sql);
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  }
  return true;
}

// What this version's statements make, read back as SQLite stores it.
const Schema& expected_schema() {
  // Built once, on the first call, in an in-memory database, so the comparison is with the SQL
  // text exactly as SQLite stores it; if making the tables fails, the schema stays empty.
  static const Schema schema = [] {
    Schema made;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
    SqliteConnection db(raw);
    if (db && create_tables(db.get())) read_schema(db.get(), made);
    return made;
  }();
  return schema;
}

std::int64_t pragma(sqlite3* db, const char* name, int& result) {
  SqliteStatement statement(db, std::string("PRAGMA ") + name);
  if (!statement) {
    result = sqlite3_errcode(db);
    return 0;
  }
  result = statement.step();
  return result == SQLITE_ROW ? statement.integer(0) : 0;
}

// Turns off what a planted schema could make SQLite do on its own.
void harden(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  // SQLite refuses any text or blob longer than 8 << 20, that is 8,388,608 bytes.
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kLongestText);
  // With no attached databases allowed, a statement reaches only this file.
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  // 10 * 60 * 1000 is 600,000 ms: a locked file is waited for up to ten minutes before
  // SQLITE_BUSY.
  sqlite3_busy_timeout(db, kBusyMilliseconds);
  // A negative cache_size is in KiB, so -65536 is 64 MiB; cell_size_check makes SQLite check each
  // page's cells as it reads them.
  sqlite3_exec(db, "PRAGMA cell_size_check = ON; PRAGMA cache_size = -65536; PRAGMA temp_store = FILE", nullptr,
               nullptr, nullptr);
}

// Used for files that exist but are not a history of this program; open leaves the refusal at
// Refused for them.
std::string refused_as_no_history(const std::string& file) {
  //: %1 is the file given with --history.
  return fill(translate("messages", "%1 is not a history of trepgen-html; it is left as it is"), {file});
}

// Column indices follow kCampaignColumns; column 8 being NULL means the campaign had no
// requirement list and column 13 being NULL means it was not compared, so with_list and compared
// tell a NULL from a zero.
StoredCampaign campaign_row(const SqliteStatement& row) {
  StoredCampaign stored;
  stored.id = row.integer(0);
  CampaignFigures& figures = stored.figures;
  figures.name = cut_text(valid_text(row.text(1)), 200);
  figures.time = cut_text(valid_text(row.text(2)), 40);
  figures.reports = row.integer(3);
  figures.unreadable = row.integer(4);
  figures.tests = row.integer(5);
  figures.passed = row.integer(6);
  figures.failed = row.integer(7);
  figures.with_list = !row.is_null(8);
  figures.listed = row.integer(8);
  figures.verified = row.integer(9);
  figures.failing = row.integer(10);
  figures.missing = row.integer(11);
  figures.unknown = row.integer(12);
  figures.compared = !row.is_null(13);
  figures.newly_failing = row.integer(13);
  figures.fixed = row.integer(14);
  figures.added = row.integer(15);
  figures.removed = row.integer(16);
  return stored;
}

// campaign_row reads these columns by position: a column added or moved here shifts every index
// there.
constexpr const char* kCampaignColumns =
    "id, name, time, reports, unreadable, tests, passed, failed, listed, verified, failing, missing, unknown, "
    "newly_failing, fixed, added, removed";

}  // namespace

// The history owns the connection from here on; read_only records whether appends are possible.
CampaignHistory::CampaignHistory(std::string file, SqliteConnection db, bool read_only)
    : file_(std::move(file)), db_(std::move(db)), read_only_(read_only) {}

// Reads sqlite3_errmsg, so it must be called right after the failing call, before anything else is
// done on the connection.
std::string CampaignHistory::failure(std::string_view what) const {
  //: %1 is the history's file, %2 what was being done, %3 SQLite's reason.
  return fill(translate("messages", "the history %1 cannot be used (%2): %3"),
              {file_, what, valid_text(sqlite3_errmsg(db_.get()))});
}

std::unique_ptr<CampaignHistory> CampaignHistory::open(const std::string& file, HistoryRefusal& refusal,
                                                       std::string& error) {
  // Every early return below that does not set Unusable leaves Refused: the file is not one to
  // use, as opposed to one that could not be read.
  refusal = HistoryRefusal::Refused;
  // SQLite writes the file and its journal beside it: neither may be a link
  // or anything but a regular file.
  bool exists = false;
  // The empty suffix checks the file itself; an absent file (ENOENT) is fine, any other lstat
  // failure makes the history unusable.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    struct stat status {};
    const std::string name = file + suffix;
    if (::lstat(name.c_str(), &status) != 0) {
      if (errno == ENOENT) continue;
      refusal = HistoryRefusal::Unusable;
      error = fill(translate("messages", "the history %1 cannot be used (%2): %3"),
                   {file, translate("messages", "opening it"), std::strerror(errno)});
      return nullptr;
    }
    if (S_ISLNK(status.st_mode)) {
      //: %1 is a file of the history (the file itself or its journal).
      error = fill(translate("messages", "%1 is a link; a history is never written through one"), {name});
      return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
      error = fill(translate("messages", "%1 is not a regular file"), {name});
      return nullptr;
    }
    // Only the main file counts as existing: a journal left without it does not allow the
    // read-only retry below.
    if (suffix[0] == '\0') exists = true;
  }

  bool read_only = false;
  sqlite3* raw = nullptr;
  // SQLITE_OPEN_NOFOLLOW also makes SQLite refuse a path that became a link after the lstat
  // checks.
  int opened = sqlite3_open_v2(file.c_str(), &raw,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
  SqliteConnection db(raw);
  // Only an existing file gets the read-only retry: a missing file that cannot be created has
  // nothing to read.
  if (opened != SQLITE_OK && exists) {
    // A file this run may not write still tells the trends and the
    // baseline; the run then says it could not append.
    raw = nullptr;
    opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    db.reset(raw);
    read_only = true;
  }
  // A null connection gives an empty reason, since there is no handle to ask sqlite3_errmsg.
  if (opened != SQLITE_OK || !db) {
    refusal = HistoryRefusal::Unusable;
    error = fill(translate("messages", "the history %1 cannot be used (%2): %3"),
                 {file, translate("messages", "opening it"), valid_text(db ? sqlite3_errmsg(db.get()) : "")});
    return nullptr;
  }
  // SQLite opens a file it may not write (a read-only file system) for
  // reading only, without a word: asked, it says so.
  if (sqlite3_db_readonly(db.get(), "main") == 1) read_only = true;
  harden(db.get());
  std::unique_ptr<CampaignHistory> history(new CampaignHistory(file, std::move(db), read_only));
  // The raw handle is borrowed: the history still owns the connection.
  sqlite3* handle = history->db_.get();

  // The stamps and the tables are read in one transaction: a run that is
  // making a new history at this moment is seen before or after, never half
  // way (tables made but the stamps not yet read, say).
  if (sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
    refusal = HistoryRefusal::Unusable;
    error = history->failure(translate("messages", "reading it"));
    return nullptr;
  }
  int result = SQLITE_OK;
  const std::int64_t application = pragma(handle, "application_id", result);
  // SQLITE_NOTADB or SQLITE_CORRUPT means the bytes are no SQLite database, so the file is refused
  // and left alone rather than called unusable.
  if (result == SQLITE_NOTADB || result == SQLITE_CORRUPT) {
    error = refused_as_no_history(file);
    return nullptr;
  }
  if (result != SQLITE_ROW) {
    refusal = HistoryRefusal::Unusable;
    error = history->failure(translate("messages", "reading it"));
    return nullptr;
  }
  const std::int64_t version = pragma(handle, "user_version", result);
  Schema schema;
  if (!read_schema(handle, schema)) {
    error = refused_as_no_history(file);
    return nullptr;
  }
  if (sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    refusal = HistoryRefusal::Unusable;
    error = history->failure(translate("messages", "reading it"));
    return nullptr;
  }
  // A fresh file reads application id 0, user version 0 and no schema objects; a zero-byte file is
  // one of these.
  if (application == 0 && version == 0 && schema.empty()) {
    // A new history (or an empty file): its tables, made once even when
    // two runs start it at the same time.
    if (read_only) {
      refusal = HistoryRefusal::Unusable;
      error = history->failure(translate("messages", "making its tables"));
      return nullptr;
    }
    // BEGIN IMMEDIATE takes the write lock at once, so a second run starting the same file waits
    // here (busy timeout) and then finds the tables.
    if (sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      refusal = HistoryRefusal::Unusable;
      error = history->failure(translate("messages", "making its tables"));
      return nullptr;
    }
    schema.clear();
    // Read again under the lock: a run that made the tables between the first read and this lock
    // leaves still_empty false, and nothing is made.
    const bool still_empty = read_schema(handle, schema) && schema.empty();
    const std::string stamp = "PRAGMA application_id = " + std::to_string(history_schema::kApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(history_schema::kVersion);
    if (still_empty && (!create_tables(handle) ||
                        sqlite3_exec(handle, stamp.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)) {
      refusal = HistoryRefusal::Unusable;
      error = history->failure(translate("messages", "making its tables"));
      sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
      return nullptr;
    }
    if (sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      refusal = HistoryRefusal::Unusable;
      error = history->failure(translate("messages", "making its tables"));
      sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
      return nullptr;
    }
    // The empty transaction above was committed; reopening checks the other run's stamps and
    // schema as for any existing file.
    if (!still_empty) return open(file, refusal, error);  // another run made them first
    refusal = HistoryRefusal::None;
    return history;
  }
  // A nonzero application id that is not this program's marks some other SQLite database, which is
  // never written.
  if (application != history_schema::kApplicationId) {
    error = refused_as_no_history(file);
    return nullptr;
  }
  // Only a newer version gets its own message; an older version falls to the check below and is
  // refused as no history.
  if (version > history_schema::kVersion) {
    //: %1 is the history's file, %2 the version it is of.
    error = fill(translate("messages",
                           "%1 is the history of a newer trepgen-html (version %2); it is left as it is"),
                 {file, std::to_string(version)});
    return nullptr;
  }
  // The comparison covers type, name, table and SQL text of every object, so an extra index or an
  // altered table is enough to refuse the file.
  if (version != history_schema::kVersion || schema != expected_schema()) {
    error = refused_as_no_history(file);
    return nullptr;
  }
  refusal = HistoryRefusal::None;
  return history;
}

// The campaign with the highest id; an empty table gives nullopt with error untouched, so callers
// tell an empty history from a failure by error.
std::optional<StoredCampaign> CampaignHistory::last_campaign(std::string& error) {
  SqliteStatement row(db_.get(), std::string("SELECT ") + kCampaignColumns + " FROM campaign ORDER BY id DESC LIMIT 1");
  if (!row) {
    error = failure(translate("messages", "reading it"));
    return std::nullopt;
  }
  const int result = row.step();
  if (result == SQLITE_ROW) return campaign_row(row);
  if (result != SQLITE_DONE) error = failure(translate("messages", "reading it"));
  return std::nullopt;
}

// Labels are appended to labels in report id order, one for each report with figures in campaign
// id.
bool CampaignHistory::reports_of(std::int64_t id, std::vector<std::string>& labels, std::string& error) {
  SqliteStatement rows(db_.get(),
                       "SELECT r.label FROM report_figures f JOIN report r ON r.id = f.report "
                       "WHERE f.campaign = ? ORDER BY r.id");
  if (!rows) {
    error = failure(translate("messages", "reading it"));
    return false;
  }
  rows.bind(id);
  int result;
  while ((result = rows.step()) == SQLITE_ROW) labels.push_back(valid_text(rows.text(0)));
  if (result != SQLITE_DONE) error = failure(translate("messages", "reading it"));
  return result == SQLITE_DONE;
}

// A test run covers campaign id when first <= id and last is NULL (still current) or at least id;
// the sink's flag is true only for status 0.
bool CampaignHistory::tests_of(std::int64_t id, std::string_view label, const TestSink& sink, std::string& error) {
  SqliteStatement rows(db_.get(),
                       "SELECT s.name, t.name, r.status FROM report p "
                       "JOIN service s ON s.report = p.id JOIN test t ON t.service = s.id "
                       "JOIN test_run r ON r.test = t.id AND r.first <= ?2 AND (r.last IS NULL OR r.last >= ?2) "
                       "WHERE p.label = ?1 ORDER BY t.id");
  if (!rows) {
    error = failure(translate("messages", "reading it"));
    return false;
  }
  rows.bind(label).bind(id);
  int result;
  std::int64_t count = 0;
  while ((result = rows.step()) == SQLITE_ROW) {
    // More than 20,000,000 rows for one report stops the read with its own message instead of
    // feeding the sink without bound.
    if (++count > kMostTestsOfReport) {
      //: %1 is the history's file, %2 a report's label.
      error = fill(translate("messages", "the history %1 holds more tests of %2 than a report has"),
                   {file_, cut_text(valid_text(label), 200)});
      return false;
    }
    sink(valid_text(rows.text(0)), valid_text(rows.text(1)), rows.integer(2) == 0);
  }
  if (result != SQLITE_DONE) error = failure(translate("messages", "reading it"));
  return result == SQLITE_DONE;
}

// Statuses outside 0 to RecordedStatus::Missing are skipped, so only values of the enumeration are
// cast.
bool CampaignHistory::requirements_of(std::int64_t id, const RequirementSink& sink, std::string& error) {
  SqliteStatement rows(db_.get(),
                       "SELECT q.key, q.name, r.status FROM requirement q JOIN requirement_run r "
                       "ON r.requirement = q.id AND r.first <= ?1 AND (r.last IS NULL OR r.last >= ?1) ORDER BY q.id");
  if (!rows) {
    error = failure(translate("messages", "reading it"));
    return false;
  }
  rows.bind(id);
  int result;
  while ((result = rows.step()) == SQLITE_ROW) {
    const std::int64_t status = rows.integer(2);
    // A skipped row still lets the read end with SQLITE_DONE, so an odd status is not an error.
    if (status < 0 || status > static_cast<std::int64_t>(RecordedStatus::Missing)) continue;
    sink(valid_text(rows.text(0)), valid_text(rows.text(1)), static_cast<RecordedStatus>(status));
  }
  if (result != SQLITE_DONE) error = failure(translate("messages", "reading it"));
  return result == SQLITE_DONE;
}

// Up to count campaigns with ids up to until, oldest first; a negative count is clamped to 0
// because SQLite reads a negative LIMIT as no limit.
bool CampaignHistory::last_campaigns(std::int64_t until, std::int64_t count, std::vector<StoredCampaign>& campaigns,
                                     std::string& error) {
  SqliteStatement rows(db_.get(), std::string("SELECT ") + kCampaignColumns +
                                      " FROM campaign WHERE id <= ? ORDER BY id DESC LIMIT ?");
  if (!rows) {
    error = failure(translate("messages", "reading it"));
    return false;
  }
  rows.bind(until).bind(std::max<std::int64_t>(count, 0));
  int result;
  while ((result = rows.step()) == SQLITE_ROW) campaigns.push_back(campaign_row(rows));
  // The query yields newest first so that LIMIT keeps the newest; reversing puts them oldest
  // first.
  std::reverse(campaigns.begin(), campaigns.end());
  if (result != SQLITE_DONE) error = failure(translate("messages", "reading it"));
  return result == SQLITE_DONE;
}

// Every campaign, oldest first, each handed to the sink as it is read.
bool CampaignHistory::for_each_campaign(const std::function<void(const StoredCampaign&)>& sink, std::string& error) {
  SqliteStatement rows(db_.get(), std::string("SELECT ") + kCampaignColumns + " FROM campaign ORDER BY id");
  if (!rows) {
    error = failure(translate("messages", "reading it"));
    return false;
  }
  int result;
  while ((result = rows.step()) == SQLITE_ROW) sink(campaign_row(rows));
  if (result != SQLITE_DONE) error = failure(translate("messages", "reading it"));
  return result == SQLITE_DONE;
}

// campaigns counts the ids from id to until inclusive: with campaigns 3 to 7, id 4 and until 6
// give 3.
bool CampaignHistory::campaign_span(std::int64_t id, std::int64_t until, std::string& name, std::int64_t& campaigns,
                                    std::string& error) {
  SqliteStatement row(db_.get(),
                      "SELECT (SELECT name FROM campaign WHERE id = ?1), "
                      "(SELECT count(*) FROM campaign WHERE id BETWEEN ?1 AND ?2)");
  if (!row) {
    error = failure(translate("messages", "reading it"));
    return false;
  }
  row.bind(id).bind(until);
  if (row.step() != SQLITE_ROW) {
    error = failure(translate("messages", "reading it"));
    return false;
  }
  name = cut_text(valid_text(row.text(0)), 200);
  campaigns = row.integer(1);
  return true;
}

namespace {

// The first campaign of the window of `count` campaigns that ends with
// `until` (0 when the history is empty).
std::int64_t window_start(sqlite3* db, std::int64_t until, std::int64_t count) {
  SqliteStatement row(db, "SELECT min(id) FROM (SELECT id FROM campaign WHERE id <= ? ORDER BY id DESC LIMIT ?)");
  if (!row) return 0;
  row.bind(until).bind(count);
  return row.step() == SQLITE_ROW ? row.integer(0) : 0;
}

// The tests whose status changed at least ?3 times at runs that start
// inside the window (START, UNTIL]: the run before each (however far back)
// had another status.
std::string flips(const char* start, const char* until) {
  return std::string("SELECT r.test, count(*) AS flips FROM test_run r WHERE r.first > ") + start +
         " AND r.first <= " + until +
         " AND r.status != (SELECT p.status FROM test_run p WHERE p.test = r.test AND p.first < r.first "
         "ORDER BY p.first DESC LIMIT 1) GROUP BY r.test HAVING flips >= ?3";
}

}  // namespace

// total and new_total count every flaky test of the window; tests holds at most most of them, by
// flips descending and then test id, each with a strip over the window.
bool CampaignHistory::flaky_tests(std::int64_t until, std::size_t most, std::vector<FlakyTest>& tests,
                                  std::int64_t& total, std::int64_t& new_total, std::string& error) {
  total = new_total = 0;
  sqlite3* db = db_.get();
  const std::int64_t start = window_start(db, until, kFlakyWindow);
  // The window that ended one campaign earlier, for the new ones.
  SqliteStatement previous_row(db, "SELECT max(id) FROM campaign WHERE id < ?");
  if (!previous_row) {
    error = failure(translate("messages", "reading it"));
    return false;
  }
  previous_row.bind(until);
  const std::int64_t previous = previous_row.step() == SQLITE_ROW ? previous_row.integer(0) : 0;
  // The previous window ends at the campaign before until; with none, previous is 0, ?4 and ?5 are
  // both 0, no run lies in (0, 0], and every flaky test is new.
  const std::int64_t previous_start = previous > 0 ? window_start(db, previous, kFlakyWindow) : 0;

  // The LEFT JOIN leaves p.flips NULL for a test that did not reach kFlakyFlips in the previous
  // window, which marks it new.
  SqliteStatement rows(db, "SELECT f.test, f.flips, p.flips IS NULL, pr.label, s.name, t.name FROM (" +
                               flips("?1", "?2") + ") f LEFT JOIN (" + flips("?4", "?5") +
                               ") p ON p.test = f.test JOIN test t ON t.id = f.test "
                               "JOIN service s ON s.id = t.service JOIN report pr ON pr.id = s.report "
                               "ORDER BY f.flips DESC, f.test");
  if (!rows) {
    error = failure(translate("messages", "reading it"));
    return false;
  }
  rows.bind(start).bind(until).bind(kFlakyFlips).bind(previous > 0 ? previous_start : 0).bind(previous);
  int result;
  while ((result = rows.step()) == SQLITE_ROW) {
    ++total;
    const bool is_new = rows.integer(2) != 0;
    if (is_new) ++new_total;
    // Rows past most are still stepped, so the totals count them.
    if (tests.size() >= most) continue;
    FlakyTest test;
    test.report = cut_text(valid_text(rows.text(3)), 1 << 10);
    test.service = cut_text(valid_text(rows.text(4)), 1 << 10);
    test.test = cut_text(valid_text(rows.text(5)), 1 << 10);
    test.flips = rows.integer(1);
    test.is_new = is_new;
    test.strip.push_back({rows.integer(0), false, 0});  // the test's id, until its strip is read
    tests.push_back(std::move(test));
  }
  if (result != SQLITE_DONE) {
    error = failure(translate("messages", "reading it"));
    return false;
  }
  // Each shown test's statuses over the window.
  std::vector<std::int64_t> window;
  // The window's campaign ids, oldest first: one strip cell for each.
  SqliteStatement ids(db, "SELECT id FROM campaign WHERE id BETWEEN ? AND ? ORDER BY id");
  if (!ids) {
    error = failure(translate("messages", "reading it"));
    return false;
  }
  ids.bind(start).bind(until);
  while (ids.step() == SQLITE_ROW) window.push_back(ids.integer(0));
  // Runs that overlap the window; an open run (last NULL) is taken to reach until.
  SqliteStatement runs(db,
                       "SELECT first, coalesce(last, ?3), status FROM test_run WHERE test = ?1 "
                       "AND (last IS NULL OR last >= ?2) AND first <= ?3");
  if (!runs) {
    error = failure(translate("messages", "reading it"));
    return false;
  }
  for (FlakyTest& test : tests) {
    const std::int64_t id = test.strip.front().campaign;
    test.strip.clear();
    for (std::int64_t campaign : window) test.strip.push_back({campaign, false, 0});
    runs.reset().bind(id).bind(start).bind(until);
    while (runs.step() == SQLITE_ROW) {
      for (StripCell& cell : test.strip) {
        // A cell takes the status of each run covering it; runs of one test do not overlap in
        // campaigns, so at most one applies.
        if (cell.campaign >= runs.integer(0) && cell.campaign <= runs.integer(1)) {
          cell.present = true;
          cell.status = runs.integer(2);
        }
      }
    }
  }
  return true;
}

// Fills strip for the window of count campaigns ending at until, and last_verified with the last
// campaign of the requirement's newest Passed run up to until, or 0 when there is none.
bool CampaignHistory::requirement_record(std::string_view key, std::int64_t until, std::int64_t count,
                                         std::vector<StripCell>& strip, std::int64_t& last_verified,
                                         std::string& error) {
  strip.clear();
  last_verified = 0;
  sqlite3* db = db_.get();
  const std::int64_t start = window_start(db, until, count);
  SqliteStatement ids(db, "SELECT id FROM campaign WHERE id BETWEEN ? AND ? ORDER BY id");
  SqliteStatement runs(db,
                       "SELECT r.first, coalesce(r.last, ?2), r.status FROM requirement_run r "
                       "JOIN requirement q ON q.id = r.requirement WHERE q.key = ?1 AND r.first <= ?2 "
                       "ORDER BY r.first DESC");
  if (!ids || !runs) {
    error = failure(translate("messages", "reading it"));
    return false;
  }
  ids.bind(start).bind(until);
  while (ids.step() == SQLITE_ROW) strip.push_back({ids.integer(0), false, 0});
  runs.bind(key).bind(until);
  int result;
  while ((result = runs.step()) == SQLITE_ROW) {
    const std::int64_t first = runs.integer(0), last = runs.integer(1), status = runs.integer(2);
    for (StripCell& cell : strip) {
      if (cell.campaign >= first && cell.campaign <= last) {
        cell.present = true;
        cell.status = status;
      }
    }
    // Runs come newest first: for runs 9 to 12 Failing and 5 to 8 Passed, last_verified is 8.
    if (last_verified == 0 && status == static_cast<std::int64_t>(RecordedStatus::Passed)) last_verified = last;
    // The newest verified run is found, and the window is filled.
    if (last_verified != 0 && last < start) break;
  }
  // A loop left by the break ends on SQLITE_ROW, which is no failure.
  if (result != SQLITE_DONE && result != SQLITE_ROW) {
    error = failure(translate("messages", "reading it"));
    return false;
  }
  return true;
}

// The Append is made on this history and started with the campaign's figures; if start fails, its
// error is copied and the Append is dropped.
std::unique_ptr<CampaignHistory::Append> CampaignHistory::begin_append(const CampaignFigures& figures,
                                                                       std::string& error) {
  auto append = std::make_unique<Append>(*this);
  if (!append->start(figures)) {
    error = append->error();
    return nullptr;
  }
  return append;
}

}  // namespace html
