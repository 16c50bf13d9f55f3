/*
 * Finds the summaries that a campaign directory holds and writes the manifest that lists them.
 * campaign_summaries reads campaign.json when it exists, through a SAX reader that keeps only the
 * format string and the summary entries, and it refuses the whole manifest if any entry fails
 * is_summary_path. Without a manifest, it scans the directory for names ending in the summary
 * suffix. Either way the list is sorted by path. write_manifest emits only entries that pass the
 * same check, so its output reads back through read_manifest.
 */
#include "summaries/campaign_directory.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "summaries/summary_format.h"
#include "summaries/summary_input.h"
#include "web/csv_json.h"
#include "web/messages.h"
#include "web/output_file.h"
#include "web/valid_text.h"

namespace fs = std::filesystem;

namespace html {
namespace {

using json = nlohmann::json;

// Written as the format; reading accepts any format that begins with kManifestKind, so another
// number under the same kind is still taken.
constexpr std::string_view kManifestFormat = "trepgen-html campaign 1";
constexpr std::string_view kManifestKind = "trepgen-html campaign";
// 64 MiB, 67108864 bytes: the most SummaryInput reads from a manifest.
constexpr std::uint64_t kManifestBytes = std::uint64_t{64} << 20;

// Takes "format" and the entries of "summaries" ({"summary": PATH,
// "label": NAME}), nothing else.
class ManifestReader {
 public:
  bool saw_format = false;
  std::vector<CampaignSummary> summaries;
  std::string message;

  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const json::string_t&) { return true; }
  bool binary(json::binary_t&) { return true; }
  // Depth counts open objects and arrays: the top object is 1, the summaries array 2, each entry
  // 3. In {"format":"trepgen-html campaign 1","summaries":[{"summary":"a/x.summary.json"}]}, the
  // format string arrives at depth 1, and the path arrives at depth 3 with key_ "summary", filling
  // the entry that start_object added.
  bool string(json::string_t& value) {
    if (depth_ == 1 && key_ == "format") saw_format = value.starts_with(kManifestKind);
    if (depth_ == 3 && in_summaries_ && key_ == "summary") summaries.back().file = std::move(value);
    if (depth_ == 3 && in_summaries_ && key_ == "label") summaries.back().label = cut_text(valid_text(value));
    return true;
  }
  bool start_object(std::size_t) {
    ++depth_;
    // An entry is added at its opening brace, so an entry without "summary" keeps an empty file
    // and then fails is_summary_path.
    if (depth_ == 3 && in_summaries_) summaries.emplace_back();
    return true;
  }
  bool end_object() {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) {
    ++depth_;
    // Only an array under the top-level key "summaries" collects entries; an array under any other
    // key clears the flag.
    if (depth_ == 2) in_summaries_ = key_ == "summaries";
    return true;
  }
  bool end_array() {
    if (depth_ == 2) in_summaries_ = false;
    --depth_;
    return true;
  }
  bool key(json::string_t& value) {
    key_ = std::move(value);
    return true;
  }
  // Returning false stops the parse; the parser's text is kept, cut to 160 characters, for
  // read_manifest to append.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& problem) {
    message = cut_text(valid_text(problem.what()), 160);
    return false;
  }

 private:
  int depth_ = 0;
  bool in_summaries_ = false;
  std::string key_;
};

std::optional<std::vector<CampaignSummary>> read_manifest(const std::string& directory, const fs::path& file,
                                                          std::string& error) {
  SummaryInput input(kManifestBytes);
  if (!input.open(file.string(), error)) {
    error = file.string() + ": " + error;
    return std::nullopt;
  }
  std::istream stream(&input);
  ManifestReader reader;
  // The last argument is strict mode, so any text after the top-level value is an error as well.
  const bool parsed = json::sax_parse(stream, &reader, json::input_format_t::json, true);
  if (!parsed || !reader.saw_format) {
    error = file.string() + ": " + translate("messages", "not a campaign manifest of trepgen-html");
    // A read stopped at the size limit gives that reason; the parser's text is added only when the
    // format was seen, so other JSON gets just the generic line.
    if (!input.cut_short().empty()) error += ": " + input.cut_short();
    else if (!reader.message.empty() && reader.saw_format) error += ": " + reader.message;
    return std::nullopt;
  }
  std::vector<CampaignSummary> files;
  for (const CampaignSummary& summary : reader.summaries) {
    if (!is_summary_path(summary.file)) {
      //: %1 is the path as the manifest gives it (cut).
      error = file.string() + ": " +
              fill(translate("messages", "names %1, not a summary inside its directory"),
                   {cut_text(valid_text(summary.file), 80)});
      return std::nullopt;
    }
    // Each checked relative path is joined to the directory, so the returned names can be opened
    // as they are.
    files.push_back({(fs::path(directory) / summary.file).string(), summary.label});
  }
  return files;
}

}  // namespace

bool is_summary_path(std::string_view path) {
  // "part2/a.summary.json" splits into "part2" and "a.summary.json", both plain, and the last is
  // longer than the suffix, so it passes; "/a.summary.json", "a//b.summary.json" and
  // "../b.summary.json" fail on an empty or ".." part.
  if (!path.ends_with(summary::kFileSuffix) || path.find('\\') != std::string_view::npos) return false;
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    // At the last part, slash is npos, and npos - start still takes the rest of the path.
    const std::string_view part = path.substr(start, slash - start);
    if (part.empty() || part == "." || part == ".." || !is_valid_text(part)) return false;
    if (slash == std::string_view::npos) return part.size() > summary::kFileSuffix.size();
    start = slash + 1;
  }
}

std::optional<std::vector<CampaignSummary>> campaign_summaries(const std::string& directory, std::string& error) {
  const fs::path manifest = fs::path(directory) / kManifest;
  std::vector<CampaignSummary> files;
  struct stat status {};
  // Any stat failure, not only a missing manifest, falls back to scanning the directory.
  if (::stat(manifest.c_str(), &status) == 0) {
    std::optional<std::vector<CampaignSummary>> listed = read_manifest(directory, manifest, error);
    if (!listed) return std::nullopt;
    files = std::move(*listed);
  } else {
    std::error_code failure;
    // The error_code form of the iterator does not throw; a failed open or step ends the loop and
    // is reported below.
    for (fs::directory_iterator entry(directory, failure), last; !failure && entry != last;
         entry.increment(failure)) {
      const std::string name = entry->path().filename().string();
      // The name has to be longer than the suffix, so a file named just the suffix is not taken.
      if (name.size() > summary::kFileSuffix.size() && name.ends_with(summary::kFileSuffix)) {
        files.push_back({entry->path().string(), {}});
      }
    }
    if (failure) {
      error = directory + ": " + failure.message();
      return std::nullopt;
    }
  }
  // By name, whichever way they were found: a campaign merged from a
  // directory lists its reports in one order.
  std::sort(files.begin(), files.end(),
            [](const CampaignSummary& a, const CampaignSummary& b) { return a.file < b.file; });
  if (files.empty()) {
    error = directory + ": " + translate("messages", "no summary (*.summary.json) in this directory");
    return std::nullopt;
  }
  return files;
}

bool write_manifest(const std::string& directory, const std::vector<CampaignSummary>& summaries) {
  std::string text = "{\n\"format\": " + json_string(kManifestFormat) + ",\n\"summaries\": [";
  bool first = true;
  for (const CampaignSummary& summary : summaries) {
    if (!is_summary_path(summary.file)) continue;
    // `first` decides whether a comma is needed; with nothing valid, the output still holds an
    // empty "summaries" array.
    text += first ? "\n  {\"summary\": " : ",\n  {\"summary\": ";
    first = false;
    text += json_string(summary.file);
    // An empty label is left out; read back, the label stays empty, which means the summary's own.
    if (!summary.label.empty()) text += ", \"label\": " + json_string(summary.label);
    text += '}';
  }
  text += first ? "]\n}\n" : "\n]\n}\n";
  OutputFile file(fs::path(directory) / kManifest);
  // Each step runs only after the one before it has succeeded.
  return file.open() && file.write(text) && file.commit();
}

}  // namespace html
