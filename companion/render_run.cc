#include "companion/render_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "campaign/campaign_view.h"
#include "campaign/index_writer.h"
#include "companion/campaign_run.h"
#include "companion/output_plan.h"
#include "pages/event_relay.h"
#include "pages/junit_writer.h"
#include "pages/report_fanout.h"
#include "pages/report_names.h"
#include "pages/report_pages.h"
#include "pages/report_pass.h"
#include "pages/summary_writer.h"
#include "pages/unreadable_page.h"
#include "summaries/campaign_directory.h"
#include "summaries/summary_format.h"
#include "summaries/summary_reader.h"
#include "summaries/test_records.h"
#include "web/installation.h"
#include "web/markup.h"
#include "web/messages.h"
#include "web/output_file.h"
#include "web/progress.h"
#include "web/valid_text.h"

namespace fs = std::filesystem;

namespace html {
namespace {

constexpr const char* kStyleSheet = "testreq_report.css";
// Where --merge keeps a copy of the summaries of directories outside its
// own, so that the merged campaign is one to compare with later.
constexpr const char* kMergedCopies = "merged";

std::string summary_name(const std::string& page) {
  return page.substr(0, page.size() - 5) + std::string(summary::kFileSuffix);
}

std::string stem_of(const std::string& page) { return page.substr(0, page.size() - 5); }

bool copy_into_place(const fs::path& source, const fs::path& target) {
  std::FILE* input = std::fopen(source.c_str(), "rb");
  if (input == nullptr) {
    //: %1 is the file, %2 why.
    say(fill(translate("messages", "cannot read %1: %2"), {source.native(), std::strerror(errno)}));
    return false;
  }
  OutputFile output(target);
  bool ok = output.open();
  char buffer[65536];
  std::size_t got;
  while (ok && (got = std::fread(buffer, 1, sizeof buffer, input)) > 0) output.write(std::string_view(buffer, got));
  std::fclose(input);
  return ok && output.commit();
}

bool copy_style_sheet(const fs::path& sheets, const std::string& directory) {
  std::error_code error;
  fs::create_directories(directory, error);
  return copy_into_place(sheets / kStyleSheet, fs::path(directory) / kStyleSheet);
}

// A summary that a --merge reads: where it is, where the index finds the
// pages beside it, its path in the merged campaign's manifest, and its
// report's name there when its own is another report's too.
struct MergedSummary {
  std::string file;
  std::string to_pages;
  std::string in_campaign;
  std::string label;
  std::string part;  // the directory merged, by its name
  bool copied = false;
};

// Reports of one name in two parts are told apart by their parts: the
// index, and a later comparison, must not take one for the other.
void name_namesakes(std::vector<MergedSummary>& merged) {
  std::map<std::string, std::vector<MergedSummary*>> by_label;
  std::map<const MergedSummary*, std::string> own;
  for (MergedSummary& summary : merged) {
    SummaryHead head;
    std::string error;
    if (read_summary(summary.file, head, [](const SummaryRequirement&) {}, error)) {
      own[&summary] = head.label.empty() ? head.page : head.label;
    }
    if (summary.label.empty()) summary.label = own[&summary];
    if (!summary.label.empty()) by_label[summary.label].push_back(&summary);
  }
  for (auto& [label, namesakes] : by_label) {
    if (namesakes.size() < 2) continue;
    for (MergedSummary* summary : namesakes) summary->label = summary->part + "/" + label;
  }
  // A report that goes by its summary's own label needs no name of its own.
  for (MergedSummary& summary : merged) {
    if (summary.label == own[&summary]) summary.label.clear();
  }
}

int merge_run(const Options& options, const fs::path& sheets) {
  std::optional<CampaignInputs> inputs = campaign_inputs(options);
  if (!inputs) return 2;
  std::error_code error;
  const fs::path out = fs::weakly_canonical(fs::absolute(options.output_dir), error);
  std::vector<MergedSummary> merged;
  std::vector<std::string> read_files = inputs->files;
  // Every directory is read before anything is written: one that is
  // missing or holds no summary ends the run with status 2.
  for (std::size_t number = 0; number < options.reports.size(); ++number) {
    const std::string& directory = options.reports[number];
    std::string problem;
    const std::optional<std::vector<CampaignSummary>> summaries = campaign_summaries(directory, problem);
    if (!summaries) {
      say(problem);
      return 2;
    }
    const std::string part = fs::path(directory).lexically_normal().filename().empty()
                                 ? fs::path(directory).lexically_normal().parent_path().filename().string()
                                 : fs::path(directory).lexically_normal().filename().string();
    for (const auto& [file, label] : *summaries) {
      MergedSummary summary{file, {}, {}, label, part, false};
      const fs::path folder = fs::weakly_canonical(fs::absolute(fs::path(file).parent_path()), error);
      std::string to_pages = fs::proximate(folder, out, error).generic_string();
      summary.to_pages = to_pages == "." ? std::string() : uri_escaped_path(to_pages) + "/";
      const fs::path relative = (folder / fs::path(file).filename()).lexically_relative(out);
      if (!relative.empty() && is_summary_path(relative.generic_string())) {
        summary.in_campaign = relative.generic_string();
      } else {
        const fs::path within = fs::path(file).lexically_relative(directory);
        summary.in_campaign = std::string(kMergedCopies) + "/" + std::to_string(number + 1) + "/" +
                              (is_summary_path(within.generic_string()) ? within.generic_string()
                                                                        : fs::path(file).filename().string());
        summary.copied = true;
      }
      merged.push_back(std::move(summary));
      read_files.push_back(file);
    }
  }
  name_namesakes(merged);
  OutputPlan plan;
  plan_campaign_files(options, plan);
  for (const MergedSummary& summary : merged) {
    if (summary.copied) plan.files.push_back(out / summary.in_campaign);
  }
  if (!check_outputs(plan, read_files)) return 2;
  if (!open_history(options, *inputs)) return 2;

  bool all_ok = copy_style_sheet(sheets, options.output_dir);
  IndexWriter index(options.output_dir);
  if (!index.open()) return 1;
  CampaignView view(inputs->list ? &*inputs->list : nullptr, inputs->baseline ? &*inputs->baseline : nullptr,
                    options.all_requirement_changes);
  index.set_view(&view);
  std::vector<CampaignSummary> manifest;
  for (const MergedSummary& summary : merged) {
    if (!index.add_summary(summary.file, summary.to_pages, summary.label)) {
      // A summary that cannot be used is no part of the merged campaign.
      all_ok = false;
      continue;
    }
    if (summary.copied) {
      const fs::path copy = out / summary.in_campaign;
      bool placed = true;
      for (fs::path folder = out; const fs::path& part : fs::path(summary.in_campaign).parent_path()) {
        folder /= part;
        placed = placed && own_directory(folder);
      }
      if (!placed || !copy_into_place(summary.file, copy)) {
        all_ok = false;
        continue;
      }
    }
    manifest.push_back({summary.in_campaign, summary.label});
  }
  return finish_index(index, view, options, *inputs, manifest, all_ok);
}

}  // namespace

int render_run(const Options& options) {
  fs::path sheets = find_style_sheets();
  if (sheets.empty()) {
    say(translate("messages", "style sheet not found (testreq_report.css); set ZORVEXDIR to the installation"));
    return 2;
  }
  if (options.merge) return merge_run(options, sheets);

  std::optional<CampaignInputs> inputs = campaign_inputs(options);
  if (!inputs) return 2;
  const bool pages = !options.output_dir.empty();
  const bool junit = !options.junit_file.empty();

  std::set<std::string> taken;
  for (std::string_view name : kCampaignFiles) taken.insert(std::string(name));
  const std::vector<ReportPlace> places = place_reports(options.reports, taken);
  OutputPlan plan;
  if (pages) {
    plan_campaign_files(options, plan);
    for (const ReportPlace& place : places) {
      plan.files.push_back(fs::path(options.output_dir) / place.page);
      plan.files.push_back(fs::path(options.output_dir) / summary_name(place.page));
      plan.folders.push_back(fs::path(options.output_dir) / (stem_of(place.page) + ".pages"));
    }
  }
  if (junit) plan.files.push_back(options.junit_file);
  std::vector<std::string> read_files = inputs->files;
  read_files.insert(read_files.end(), options.reports.begin(), options.reports.end());
  if (!check_outputs(plan, read_files)) return 2;
  if (pages && !open_history(options, *inputs)) return 2;
  set_input_files(read_files);

  bool all_ok = true;
  if (pages && !copy_style_sheet(sheets, options.output_dir)) all_ok = false;
  JUnitWriter junit_writer(options.junit_file);
  if (junit && !junit_writer.open()) return 1;
  // Once the last report's pass is over, the JUnit file is put in place on
  // a second thread while the pages are laid out. Ended (whatever the
  // return) before the writer is.
  std::future<bool> junit_written;
  IndexWriter index(options.output_dir);
  if (pages && !index.open()) return 1;
  CampaignView view(inputs->list ? &*inputs->list : nullptr, inputs->baseline ? &*inputs->baseline : nullptr,
                    options.all_requirement_changes);
  index.set_view(&view);

  std::vector<CampaignSummary> manifest;
  // The tests of every report, kept as the passes meet them: the campaign's
  // later steps read them back without parsing the summaries. Without
  // them (a spool that cannot be made) the summaries serve.
  TestRecords records;
  const bool recording = pages && records.open(options.output_dir);
  Progress progress(options.reports.size());
  for (std::size_t at = 0; at < options.reports.size(); ++at) {
    const std::string& report = options.reports[at];
    // The file as people read it: names may hold any byte.
    const std::string shown_file = cut_text(valid_text(report));
    progress.step(at + 1, shown_file);
    const std::string& page = places[at].page;
    const std::string& label_text = places[at].label;
    SummaryWriter::Identity identity{report, label_text, page};
    std::string summary_file = (fs::path(options.output_dir) / summary_name(page)).string();

    ReportPages report_pages(
        PagePlace{options.output_dir, page, "index.html", cut_text(valid_text(fs::path(report).filename().string()))});
    SummaryWriter summary(summary_file, options.output_dir);
    // The pages hear the pass on the parser's thread; the summary and the
    // JUnit suites on a second one, so that the two cores share the work.
    ReportFanout fanout, beside;
    const RecordedRange records_before = records.mark();
    if (pages) {
      if (!report_pages.open() || !summary.open()) return 1;
      fanout.add(&report_pages);
      beside.add(&summary);
      if (recording) summary.record_tests(&records);
    }
    if (junit) {
      junit_writer.begin_report(label_text);
      beside.add(&junit_writer);
    }
    ReadError error;
    bool read = false;
    {
      // Ended before anything reads what the writers made, whatever the
      // pass's outcome.
      EventRelay relay(beside);
      fanout.add(&relay);
      read = read_report(report, fanout, error);
      relay.finish();
    }
    if (!read) {
      progress.before_message();
      std::string reason = error.line > 0 ? std::to_string(error.line) + ": " + error.message : error.message;
      say(report + ":" + (error.line > 0 ? std::to_string(error.line) + ":" : std::string()) + " " +
          error.message);
      all_ok = false;
      //: Where a report stopped being readable: %1 is the line and what was wrong there.
      const std::string where = error.line > 0 ? fill(translate("messages", "line %1"), {reason}) : reason;
      if (junit) junit_writer.unreadable(label_text, shown_file, where);
      if (recording) records.truncate(records_before);
      if (pages) {
        // Whatever pages an earlier run made of this report must not stay.
        OutputFile stand_in(fs::path(options.output_dir) / page);
        if (!stand_in.open() || !stand_in.write(unreadable_page(shown_file, where)) || !stand_in.commit()) {
          all_ok = false;
        }
        remove_stale_pages(fs::path(options.output_dir) / (stem_of(page) + ".pages"), {});
        SummaryWriter::write_unreadable(summary_file, identity, reason);
        index.add_summary(summary_file, "");
        manifest.push_back({summary_name(page), {}});
      }
      continue;
    }
    if (junit && at + 1 == options.reports.size()) {
      junit_written = std::async(std::launch::async, [&junit_writer] { return junit_writer.commit(); });
    }
    if (pages) {
      if (!report_pages.write()) all_ok = false;
      const SummaryWriter::Pages links{
          [&](std::string_view name) { return report_pages.requirement_page(name); },
          [&](std::uint32_t service) { return report_pages.service_page(service); }};
      if (!summary.commit(identity, links)) {
        all_ok = false;
      }
      const RecordedRange recorded =
          recording && !records.failed() ? records.since(records_before) : RecordedRange{};
      if (!index.add_summary(summary_file, "", {}, recorded)) all_ok = false;
      manifest.push_back({summary_name(page), {}});
    }
  }

  if (junit && !(junit_written.valid() ? junit_written.get() : junit_writer.commit())) all_ok = false;
  if (pages) return finish_index(index, view, options, *inputs, manifest, all_ok);
  return all_ok ? 0 : 1;
}

}  // namespace html
