/*
 * Turns the command line into Options and prints the help. parse_command_line walks the arguments
 * once. Plain arguments, and every argument after --, are reports; -o and the flags are handled
 * inline; each option that takes a value is found through valued_option's table and refused if
 * repeated, except --baseline. After the walk it checks options that need others (an index
 * directory, a requirement list, a history), validates the campaign name and trend count, and
 * settles merge mode before the JUnit and report checks. Any refusal says a message and returns
 * nothing.
 */
#include "companion/command_line.h"

#include <QtGlobal>
#include <algorithm>
#include <charconv>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "web/messages.h"
#include "web/valid_text.h"

namespace html {

// The usage text goes through translate and fill so that %1 becomes the program name; the caller
// picks the stream.
void usage_line(std::FILE* stream) {
  //: %1 is the program's name.
  std::string line = fill(
      translate("help",
                "Usage: %1 -o DIR [--junit FILE] REPORT.req.xml ... | -o DIR --merge PAGE_DIR ..."),
      {kProgram});
  line += '\n';
  std::fputs(line.c_str(), stream);
}

void print_help() {
  usage_line(stdout);
  // One line per option, each its own text for translators; the option
  // names stay as they are.
  for (const char* line : {
           // QT_TRANSLATE_NOOP only marks each text for extraction under the help context; the
           // lookup itself happens at run time below.
           QT_TRANSLATE_NOOP("help",
                             "  -o DIR        write each report's pages and summary, index.html "
                             "and testreq_report.css into DIR"),
           QT_TRANSLATE_NOOP("help",
                             "  --junit FILE  write one JUnit XML file for all the reports given"),
           QT_TRANSLATE_NOOP("help",
                             "  --merge       read no report: build DIR/index.html from the "
                             "summaries in the PAGE_DIRs"),
           QT_TRANSLATE_NOOP("help",
                             "  --requirements FILE  set the campaign against the requirement list "
                             "FILE (CSV, .reqif, .reqifz)"),
           QT_TRANSLATE_NOOP("help",
                             "  --requirement-column NAME  the list's column (CSV) or attribute "
                             "(ReqIF) of identifiers"),
           QT_TRANSLATE_NOOP("help",
                             "  --fail-on LISTS  status 3 when one of these lists is not empty: "
                             "missing,failing,unknown"),
           QT_TRANSLATE_NOOP(
               "help",
               "  --baseline DIR  show what changed since the campaign whose pages are in DIR"),
           QT_TRANSLATE_NOOP("help",
                             "  --all-requirement-changes  with a list, show the changes of requirements "
                             "it does not hold too"),
           QT_TRANSLATE_NOOP("help",
                             "  --history FILE  append this campaign to the history FILE (SQLite, created when "
                             "absent); trends, failing since, flaky tests"),
           QT_TRANSLATE_NOOP("help",
                             "  --campaign NAME  the campaign's name in the history (default: its UTC time)"),
           QT_TRANSLATE_NOOP("help", "  --trend-campaigns N  how many campaigns the trends draw (default 30)"),
           QT_TRANSLATE_NOOP("help",
                             "  --            the arguments that follow are reports, even when "
                             "they begin with '-'"),
           QT_TRANSLATE_NOOP("help", "  --help        print this help and exit"),
           QT_TRANSLATE_NOOP("help", "  --version     print the name and version and exit"),
       }) {
    // Each line is looked up in the help context and printed followed by its own newline.
    std::printf("%s\n", translate("help", line).c_str());
  }
}

namespace {

// The field an option that takes a value fills ("--name VALUE" or
// "--name=VALUE"), and the length of its name; null for another argument.
// --baseline may come more than once; the others once.
std::string* valued_option(std::string_view arg, Options& options, std::string& trend_campaigns,
                           std::size_t& name_length, bool& repeatable) {
  // Each entry pairs an option's name with the Options field or local string it fills;
  // trend_campaigns stays text until it is checked after the walk.
  const std::pair<std::string_view, std::string*> table[] = {
      {"--requirements", &options.requirements_file},
      {"--requirement-column", &options.requirement_column},
      {"--fail-on", &options.fail_on},
      {"--junit", &options.junit_file},
      {"--history", &options.history_file},
      {"--campaign", &options.campaign_name},
      {"--trend-campaigns", &trend_campaigns},
  };
  auto matches = [&](std::string_view name) {
    // Matches the exact name or the name followed by '=': '--history=h.db' matches --history,
    // while '--historyx' matches nothing and ends up as an unknown option.
    return arg == name || (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
  };
  repeatable = false;
  for (const auto& [name, field] : table) {
    // The first match wins; '--requirement-column' cannot match '--requirements' because the
    // character after '--requirement' differs.
    if (matches(name)) {
      name_length = name.size();
      return field;
    }
  }
  if (matches("--baseline")) {
    name_length = std::string_view("--baseline").size();
    repeatable = true;
    // Every occurrence appends a fresh slot, and the value fills that new element, so the
    // directories keep their command-line order.
    return &options.baseline_dirs.emplace_back();
  }
  return nullptr;
}

bool is_campaign_name(std::string_view name) {
  // A name must be 1 to 200 bytes of valid text, and the test on bytes below 0x20 rejects control
  // characters such as tab or newline.
  if (name.empty() || name.size() > 200 || !is_valid_text(name)) return false;
  return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::optional<std::int64_t> whole_number(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must consume the whole text and the value must fit in int64, so '12x', ' 12', '+12'
  // and an overflowing value all give nothing; '-3' parses and is then refused by the range check.
  if (problem != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Options> parse_command_line(int argc, char** argv) {
  Options options;
  std::string trend_campaigns;
  // Set by '--': every later argument, even one starting with '-', is a report.
  bool only_files = false;
  bool output_given = false;
  // Holds views into argv, which outlives the parse, naming the valued options already seen.
  std::set<std::string_view> given;
  for (int index = 1; index < argc; ++index) {
    std::string_view arg = argv[index];
    // Takes the next argument as the value and moves index past it, so the loop does not read it
    // again.
    auto value = [&](std::string_view option, std::string& target) {
      if (index + 1 >= argc) {
        //: %1 is the option.
        say(fill(translate("messages", "missing value after %1"), {option}));
        return false;
      }
      target = argv[++index];
      return true;
    };
    // An option given twice would leave one of its values unused, silently.
    auto once = [&](std::string_view option, bool given) {
      if (given) say(fill(translate("messages", "%1 is given more than once"), {option}));
      return !given;
    };
    bool repeatable = false;
    // A lone '-' is kept as a report name, not treated as an option.
    if (only_files || arg == "-" || !arg.starts_with("-")) {
      options.reports.emplace_back(arg);
    } else if (arg == "--") {
      only_files = true;
    } else if (arg.starts_with("-o") && !arg.starts_with("--")) {
      if (!once("-o", output_given)) return std::nullopt;
      output_given = true;
      if (arg == "-o") {
        if (!value(arg, options.output_dir)) return std::nullopt;
      } else {
        options.output_dir = arg.substr(2);
      }
    } else if (arg == "--merge") {
      options.merge = true;
    } else if (arg == "--all-requirement-changes") {
      options.all_requirement_changes = true;
    } else if (std::size_t name_length = 0;
               std::string* field = valued_option(arg, options, trend_campaigns, name_length, repeatable)) {
      const std::string_view name = arg.substr(0, name_length);
      // --baseline skips the repeat check; for the other options, the name without any '=value' is
      // what gets compared.
      if (!repeatable && !once(name, given.contains(name))) return std::nullopt;
      given.insert(name);
      // For '--junit=out.xml', name_length is 7, so the value starts at 8, after the '=';
      // '--junit=' gives an empty value.
      if (arg.size() > name_length) {
        *field = arg.substr(name_length + 1);
      } else if (!value(name, *field)) {
        return std::nullopt;
      }
    } else {
      //: %1 is the option.
      say(fill(translate("messages", "unknown option %1"), {arg}));
      return std::nullopt;
    }
  }
  auto refuse = [](const std::string& message) {
    say(message);
    return std::nullopt;
  };
  // These options shape the index, so without -o there is nowhere for them to act.
  if (options.output_dir.empty() &&
      (!options.requirements_file.empty() || !options.baseline_dirs.empty() || !options.fail_on.empty())) {
    return refuse(
        translate("messages", "--requirements, --baseline and --fail-on need -o DIR (the index)"));
  }
  if (!options.requirement_column.empty() && options.requirements_file.empty()) {
    return refuse(translate("messages", "--requirement-column needs --requirements FILE"));
  }
  if (!options.history_file.empty() && options.output_dir.empty()) {
    return refuse(translate("messages", "--history needs -o DIR (the index)"));
  }
  if ((!options.campaign_name.empty() || !trend_campaigns.empty()) && options.history_file.empty()) {
    return refuse(translate("messages", "--campaign and --trend-campaigns need --history FILE"));
  }
  // This test uses `given` rather than emptiness, so '--campaign=' with an empty value is refused
  // here instead of falling back to the UTC time.
  if (given.contains("--campaign") && !is_campaign_name(options.campaign_name)) {
    //: %1 is the name given.
    return refuse(fill(translate("messages",
                                 "--campaign: '%1' is no name (1 to 200 bytes of UTF-8 text, no control character)"),
                       {cut_text(valid_text(options.campaign_name), 200)}));
  }
  if (!trend_campaigns.empty()) {
    const std::optional<std::int64_t> count = whole_number(trend_campaigns);
    if (!count || *count < 1 || *count > static_cast<std::int64_t>(kMostTrendCampaigns)) {
      // The echoed value is passed through valid_text and cut_text before it appears in the
      // message.
      return refuse(fill(translate("messages", "--trend-campaigns: '%1' is not a number from 1 to %2"),
                         {cut_text(valid_text(trend_campaigns), 40), std::to_string(kMostTrendCampaigns)}));
    }
    options.trend_campaigns = *count;
  }
  // Merge returns here, before the checks below, so the nothing-to-write and no-report rules never
  // apply to it; merge requires -o and at least one page directory instead.
  if (options.merge) {
    if (options.output_dir.empty()) return refuse(translate("messages", "--merge needs -o DIR"));
    if (!options.junit_file.empty()) {
      return refuse(translate("messages", "--merge reads no report and writes no JUnit file"));
    }
    if (options.reports.empty()) return refuse(translate("messages", "no page directory given"));
    return options;
  }
  // Outside merge, either output alone is enough: pages only, JUnit only, or both.
  if (options.output_dir.empty() && options.junit_file.empty()) {
    return refuse(translate("messages", "nothing to write: give -o DIR, --junit FILE or both"));
  }
  if (options.reports.empty()) return refuse(translate("messages", "no report given"));
  return options;
}

}  // namespace html
