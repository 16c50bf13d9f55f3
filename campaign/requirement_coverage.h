#pragma once
// The requirements of a campaign set against the project's requirement
// list: which listed requirements no test covers (missing), which are
// covered by a failing test (failing), which pass, and which names the
// tests use that the list does not hold (unknown: a typo, or a requirement
// deleted from the list). Without a list, the requirements the tests name,
// passed or failing. Names match after trimming and upper-casing, the same
// rule for the list and the reports.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "requirements/requirement_list.h"

namespace html {

enum class RequirementStatus { Passed, Failing, Missing, Unknown };
inline constexpr std::size_t kRequirementStatuses = 4;

// "passed", "failing", "missing", "unknown": the words of the CSV and JSON
// files and of --fail-on.
const char* status_word(RequirementStatus status);
std::optional<RequirementStatus> status_of_word(std::string_view word);

// What one report says of a requirement.
// A failing test, linked: where its entry is from the index, and what it is
// called ("service / test").
struct TestLink {
  std::string href;
  std::string name;
};

struct RequirementUse {
  std::string report;  // the report's name in the campaign
  std::string href;    // the requirement's entry in the report's pages
  long covering = 0;   // tests that cover it
  long failing = 0;    // of which failed
  bool failed = false;  // some holder of it failed
  std::vector<TestLink> first_failing = {};  // its first failing tests in this report
};

struct CampaignRequirement {
  std::string id;     // as the list writes it, else as the first report does
  std::string key;    // the matching key
  std::string title;  // from the list
  bool listed = false;
  long covering = 0;
  long failing = 0;
  bool failed = false;
  std::vector<RequirementUse> uses;  // in the order the reports came

  bool named() const { return !uses.empty(); }
  RequirementStatus status(bool with_list) const;
};

// Gathers the requirements of the reports, one report at a time.
class CoverageTally {
 public:
  // `list` may be null: then only what the reports name.
  explicit CoverageTally(const RequirementList* list);

  void add(const std::string& name, RequirementUse use);

  bool with_list() const { return with_list_; }
  // Listed ones in list order, then the others by key.
  std::vector<const CampaignRequirement*> rows() const;

  struct Figures {
    long listed = 0;
    long covered = 0;  // listed and named by some report
    long passed = 0;   // listed, named, none of its tests failed
    std::array<long, kRequirementStatuses> by_status{};
  };
  Figures figures() const;

 private:
  bool with_list_;
  std::vector<CampaignRequirement> requirements_;
  std::unordered_map<std::string, std::size_t> by_key_;
};

// A percentage as the pages show it, in the reader's language: one decimal
// at most, "n/a" for none.
std::string percent_of(long part, long whole);

// The rows as CSV (RFC 4180) and JSON, for the requirement tool: id, title,
// status, covering and failing tests, the reports that name it.
// Written row by row to `sink`; the string forms hold the whole file.
using TextSink = std::function<void(std::string_view)>;
void write_requirements_csv(const CoverageTally& tally, const TextSink& sink);
void write_requirements_json(const CoverageTally& tally, const TextSink& sink);
std::string requirements_csv(const CoverageTally& tally);
std::string requirements_json(const CoverageTally& tally);

// One line per gated list that is not empty ("3 requirements missing:
// REQ_A, REQ_B, REQ_C"), naming the first few; none when the gate passes.
std::vector<std::string> gate_failures(const CoverageTally& tally, const std::vector<RequirementStatus>& gated);

}  // namespace html
