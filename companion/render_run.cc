#include "companion/render_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "campaign/campaign_view.h"
#include "campaign/index_writer.h"
#include "pages/junit_writer.h"
#include "pages/report_fanout.h"
#include "pages/report_names.h"
#include "pages/report_pages.h"
#include "pages/report_pass.h"
#include "pages/summary_format.h"
#include "pages/summary_writer.h"
#include "pages/unreadable_page.h"
#include "web/installation.h"
#include "web/markup.h"
#include "web/messages.h"
#include "web/output_file.h"
#include "web/progress.h"

namespace fs = std::filesystem;

namespace html {
namespace {

constexpr const char* kStyleSheet = "testreq_report.css";

std::string summary_name(const std::string& page) {
  return page.substr(0, page.size() - 5) + std::string(summary::kFileSuffix);
}

bool copy_style_sheet(const fs::path& sheets, const std::string& directory) {
  std::error_code error;
  fs::create_directories(directory, error);
  std::FILE* source = std::fopen((sheets / kStyleSheet).c_str(), "rb");
  if (source == nullptr) {
    //: %1 is the file, %2 why.
    say(fill(translate("messages", "cannot read %1: %2"),
             {(sheets / kStyleSheet).native(), std::strerror(errno)}));
    return false;
  }
  OutputFile target(fs::path(directory) / kStyleSheet);
  bool ok = target.open();
  char buffer[16384];
  std::size_t got;
  while (ok && (got = std::fread(buffer, 1, sizeof buffer, source)) > 0) target.write(std::string_view(buffer, got));
  std::fclose(source);
  return ok && target.commit();
}

// What the index needs beyond the reports, read before anything is written:
// a list or a baseline that cannot be used ends the run with status 2 and
// leaves every older file in place.
struct CampaignInputs {
  std::optional<RequirementList> list;
  std::optional<BaselineCampaign> baseline;
  std::vector<RequirementStatus> gated;
};

std::optional<CampaignInputs> campaign_inputs(const Options& options) {
  CampaignInputs inputs;
  std::string error;
  auto refuse = [&](const std::string& message) {
    say(message);
    return std::nullopt;
  };
  if (!options.fail_on.empty()) {
    std::optional<std::vector<RequirementStatus>> gated = parse_fail_on(options.fail_on, error);
    if (!gated) return refuse(error);
    inputs.gated = std::move(*gated);
  }
  if (!options.requirements_file.empty()) {
    inputs.list = read_requirement_list(options.requirements_file, options.requirement_column, error);
    if (!inputs.list) return refuse(error);
    for (const std::string& warning : inputs.list->warnings) {
      //: %1 is what a requirement list says of itself.
      say(fill(translate("messages", "warning: %1"), {warning}));
    }
  }
  if (!options.baseline_dir.empty()) {
    std::error_code same;
    if (fs::equivalent(options.baseline_dir, options.output_dir, same)) {
      return refuse(
          options.baseline_dir + ": " +
          translate(
              "messages",
              "the baseline cannot be the output directory, whose summaries this run replaces"));
    }
    inputs.baseline = load_baseline(options.baseline_dir, error);
    if (!inputs.baseline) return refuse(error);
  }
  return inputs;
}

// The index's last steps: the coverage and changes files and sections, the
// index itself, then the gate. Status 1 (a report or a file failed) comes
// before status 3 (a gated list is not empty).
int finish_index(IndexWriter& index, CampaignView& view, const Options& options, const CampaignInputs& inputs,
                 bool all_ok) {
  if (!view.finish(options.output_dir)) all_ok = false;
  index.set_preamble(view.nav_links(), view.sections());
  if (!index.write()) all_ok = false;
  const std::vector<std::string> failures = view.gate(inputs.gated);
  for (const std::string& line : failures) say(line);
  if (!all_ok) return 1;
  return failures.empty() ? 0 : 3;
}

int merge_run(const Options& options, const fs::path& sheets) {
  std::optional<CampaignInputs> inputs = campaign_inputs(options);
  if (!inputs) return 2;
  bool all_ok = copy_style_sheet(sheets, options.output_dir);
  IndexWriter index(options.output_dir);
  if (!index.open()) return 1;
  CampaignView view(inputs->list ? &*inputs->list : nullptr, inputs->baseline ? &*inputs->baseline : nullptr);
  index.set_view(&view);
  std::error_code error;
  fs::path out = fs::weakly_canonical(fs::absolute(options.output_dir), error);
  for (const std::string& directory : options.reports) {
    std::vector<std::string> summaries;
    for (fs::directory_iterator entry(directory, error), last; !error && entry != last; entry.increment(error)) {
      std::string name = entry->path().filename().string();
      if (name.size() > summary::kFileSuffix.size() && name.ends_with(summary::kFileSuffix)) {
        summaries.push_back(entry->path().string());
      }
    }
    if (error) {
      say(directory + ": " + error.message());
      all_ok = false;
      error.clear();
      continue;
    }
    std::sort(summaries.begin(), summaries.end());
    fs::path pages = fs::weakly_canonical(fs::absolute(directory), error);
    std::string to_pages = fs::proximate(pages, out, error).generic_string();
    to_pages = to_pages == "." ? std::string() : uri_escaped_path(to_pages) + "/";
    for (const std::string& summary : summaries) {
      if (!index.add_summary(summary, to_pages)) all_ok = false;
    }
  }
  return finish_index(index, view, options, *inputs, all_ok);
}

}  // namespace

int render_run(const Options& options) {
  fs::path sheets = find_style_sheets();
  if (sheets.empty()) {
    say(translate("messages",
                  "style sheet not found (testreq_report.css); set ZORVEXDIR to the installation"));
    return 2;
  }
  if (options.merge) return merge_run(options, sheets);

  std::optional<CampaignInputs> inputs = campaign_inputs(options);
  if (!inputs) return 2;
  set_input_files(options.reports);
  const bool pages = !options.output_dir.empty();
  const bool junit = !options.junit_file.empty();
  bool all_ok = true;
  if (pages && !copy_style_sheet(sheets, options.output_dir)) all_ok = false;

  JUnitWriter junit_writer(options.junit_file);
  if (junit && !junit_writer.open()) return 1;
  IndexWriter index(options.output_dir);
  if (pages && !index.open()) return 1;
  CampaignView view(inputs->list ? &*inputs->list : nullptr, inputs->baseline ? &*inputs->baseline : nullptr);
  index.set_view(&view);

  const std::vector<ReportPlace> places = place_reports(options.reports, {"index.html", kStyleSheet});
  Progress progress(options.reports.size());
  for (std::size_t at = 0; at < options.reports.size(); ++at) {
    const std::string& report = options.reports[at];
    progress.step(at + 1, report);
    const std::string& page = places[at].page;
    const std::string& label_text = places[at].label;
    SummaryWriter::Identity identity{report, label_text, page};
    std::string summary_file = (fs::path(options.output_dir) / summary_name(page)).string();

    ReportPages report_pages(PagePlace{options.output_dir, page});
    SummaryWriter summary(summary_file, options.output_dir);
    ReportFanout fanout;
    if (pages) {
      if (!report_pages.open() || !summary.open()) return 1;
      fanout.add(&report_pages);
      fanout.add(&summary);
    }
    if (junit) {
      junit_writer.begin_report(label_text);
      fanout.add(&junit_writer);
    }
    ReadError error;
    if (!read_report(report, fanout, error)) {
      progress.before_message();
      std::string reason = error.line > 0 ? std::to_string(error.line) + ": " + error.message : error.message;
      say(report + ":" + (error.line > 0 ? std::to_string(error.line) + ":" : std::string()) + " " +
          error.message);
      all_ok = false;
      // Whatever page an earlier run made of this report must not stay.
      //: Where a report stopped being readable: %1 is the line and what was wrong there.
      const std::string where =
          error.line > 0 ? fill(translate("messages", "line %1"), {reason}) : reason;
      if (junit) junit_writer.unreadable(label_text, report, where);
      if (pages) {
        OutputFile stand_in(fs::path(options.output_dir) / page);
        if (!stand_in.open() || !stand_in.write(unreadable_page(report, where)) || !stand_in.commit()) all_ok = false;
        SummaryWriter::write_unreadable(summary_file, identity, reason);
        index.add_summary(summary_file, "");
      }
      continue;
    }
    if (pages) {
      if (!report_pages.write()) all_ok = false;
      if (!summary.commit(identity, [&](std::string_view name) { return report_pages.requirement_page(name); })) {
        all_ok = false;
      }
      if (!index.add_summary(summary_file, "")) all_ok = false;
    }
  }

  if (junit && !junit_writer.commit()) all_ok = false;
  if (pages) return finish_index(index, view, options, *inputs, all_ok);
  return all_ok ? 0 : 1;
}

}  // namespace html
