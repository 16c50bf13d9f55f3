#pragma once
// The tables of a history, as this version makes them. A file is taken for
// a history only when its application id is kApplicationId and it holds
// exactly these tables and indexes, word for word: a planted trigger or
// view, or a table of another shape, makes it "not a history".
//
// campaign          one row per campaign: its name, time and figures
//                   (the requirement figures NULL without a list, the
//                   change figures NULL without a comparison)
// report            every report label ever seen
// report_figures    a row per report of a campaign
// service, test     every service of a report and test of a service ever
//                   seen; a test's occurrence is its place among the tests
//                   of the same name in its service
// test_run          a test's status over consecutive campaigns from
//                   `first` to `last`; `last` is NULL while it lasts
// requirement,      the same for requirements, by their matching key
// requirement_run

#include <array>
#include <cstdint>
#include <string_view>

namespace html::history_schema {

// "ZORH", big-endian: the file is a history of trepgen-html.
inline constexpr std::int64_t kApplicationId = 0x5A4F5248;
inline constexpr std::int64_t kVersion = 1;

struct Object {
  std::string_view type, name, sql;
};

inline constexpr std::array<Object, 11> kObjects{{
    {"table", "campaign",
     "CREATE TABLE campaign(id INTEGER PRIMARY KEY, name TEXT NOT NULL, time TEXT NOT NULL, "
     "reports INTEGER NOT NULL, unreadable INTEGER NOT NULL, tests INTEGER NOT NULL, passed INTEGER NOT NULL, "
     "failed INTEGER NOT NULL, listed INTEGER, verified INTEGER, failing INTEGER, missing INTEGER, "
     "unknown INTEGER, newly_failing INTEGER, fixed INTEGER, added INTEGER, removed INTEGER)"},
    {"table", "report", "CREATE TABLE report(id INTEGER PRIMARY KEY, label TEXT NOT NULL UNIQUE)"},
    {"table", "report_figures",
     "CREATE TABLE report_figures(campaign INTEGER NOT NULL, report INTEGER NOT NULL, status TEXT NOT NULL, "
     "tests INTEGER NOT NULL, passed INTEGER NOT NULL, failed INTEGER NOT NULL, PRIMARY KEY(campaign, report)) "
     "WITHOUT ROWID"},
    {"table", "service",
     "CREATE TABLE service(id INTEGER PRIMARY KEY, report INTEGER NOT NULL, name TEXT NOT NULL, "
     "UNIQUE(report, name))"},
    {"table", "test",
     "CREATE TABLE test(id INTEGER PRIMARY KEY, service INTEGER NOT NULL, name TEXT NOT NULL, "
     "occurrence INTEGER NOT NULL, UNIQUE(service, name, occurrence))"},
    {"table", "test_run",
     "CREATE TABLE test_run(test INTEGER NOT NULL, first INTEGER NOT NULL, last INTEGER, status INTEGER NOT NULL, "
     "PRIMARY KEY(test, first)) WITHOUT ROWID"},
    {"index", "test_run_open", "CREATE UNIQUE INDEX test_run_open ON test_run(test) WHERE last IS NULL"},
    {"index", "test_run_first", "CREATE INDEX test_run_first ON test_run(first)"},
    {"table", "requirement", "CREATE TABLE requirement(id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, name TEXT NOT NULL)"},
    {"table", "requirement_run",
     "CREATE TABLE requirement_run(requirement INTEGER NOT NULL, first INTEGER NOT NULL, last INTEGER, "
     "status INTEGER NOT NULL, PRIMARY KEY(requirement, first)) WITHOUT ROWID"},
    {"index", "requirement_run_open",
     "CREATE UNIQUE INDEX requirement_run_open ON requirement_run(requirement) WHERE last IS NULL"},
}};

}  // namespace html::history_schema
