/*
 * Builds HTML fragments by appending to a caller's string: text escaping, percent-encoding for
 * addresses, labels in English or French from a fixed table, status badges, count and percent
 * texts with bars, requirement anchors, table heads and page heads. Every function appends to
 * `out` instead of returning a fresh string, so callers chain them into one page buffer. None
 * keeps state of its own; the choice of language comes from french() at each call. Several leave
 * elements open (table body, page body), and the caller must close them.
 */
#include "html/markup.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "html/messages.h"

namespace html {
namespace {

// One row of the table: the key callers pass to label(), then the text shown in each language.
struct Label {
  std::string_view key, english, french;
};

// The label table of testreq_common.xsl, so that the style sheet's pages
// and these read alike.
constexpr std::array kLabels{
    Label{"report", "Requirement report", "Rapport d’exigences"},
    Label{"index", "Test campaign", "Campagne de tests"},
    Label{"suite", "Test suite", "Suite de tests"},
    Label{"author", "author", "auteur"},
    Label{"Author", "Author", "Auteur"},
    Label{"run", "run", "exécution"},
    Label{"status", "Status", "Statut"},
    Label{"services", "Services", "Services"},
    Label{"service", "Service", "Service"},
    Label{"tests", "Tests", "Tests"},
    Label{"test", "Test", "Test"},
    Label{"passed", "Passed", "Réussis"},
    Label{"failed", "Failed", "En échec"},
    Label{"pass-rate", "Pass rate", "Taux de réussite"},
    Label{"requirements", "Requirements", "Exigences"},
    Label{"requirement", "Requirement", "Exigence"},
    Label{"failed-tests", "Failed tests", "Tests en échec"},
    Label{"no-failed-test", "No failed test.", "Aucun test en échec."},
    Label{"failed-elements", "Failed elements", "Éléments en échec"},
    Label{"covered-by", "Covered by", "Couverte par"},
    Label{"coverage", "Coverage", "Couverture"},
    Label{"per-module", "Total per module", "Total par module"},
    Label{"per-listing", "Per listing", "Par relevé"},
    Label{"module", "Module", "Module"},
    Label{"listings", "Listings", "Relevés"},
    Label{"covered", "Covered", "Couvertes"},
    Label{"measured-in", "Measured in", "Mesurée dans"},
    Label{"information", "Run information", "Informations d’exécution"},
    Label{"environment", "Environment", "Environnement"},
    Label{"entry", "Entry", "Entrée"},
    Label{"name", "Name", "Nom"},
    Label{"attribute", "Attribute", "Attribut"},
    Label{"value", "Value", "Valeur"},
    Label{"run-notes", "Comments, requirements and coverage of the run",
          "Commentaires, exigences et couverture de l’exécution"},
    Label{"no-service", "No service in this report.", "Aucun service dans ce rapport."},
    Label{"no-requirement", "No requirement.", "Aucune exigence."},
    Label{"no-coverage", "No coverage result.", "Aucun résultat de couverture."},
    Label{"no-environment", "No environment information (no header file was given).",
          "Aucune information d’environnement (pas de fichier d’en-tête)."},
    Label{"no-identification", "No identification data in the test run.",
          "Aucune donnée d’identification dans l’exécution."},
    Label{"of-run", "run", "exécution"},
    Label{"reports", "Reports", "Rapports"},
    Label{"report-column", "Report", "Rapport"},
    Label{"total", "Total", "Total"},
    Label{"traceability", "Requirement traceability", "Traçabilité des exigences"},
    Label{"unreadable", "not readable", "illisible"},
    Label{"no-report", "No report.", "Aucun rapport."},
    Label{"rendered", "Rendered by trepgen-html from the report of",
          "Rendu par trepgen-html à partir du rapport de"},
    Label{"rendered-unnamed", "Rendered by trepgen-html from a report without a name.",
          "Rendu par trepgen-html à partir d’un rapport sans nom."},
    Label{"overview", "Overview", "Vue d’ensemble"},
    Label{"pages", "Pages", "Pages"},
    Label{"previous", "Previous page", "Page précédente"},
    Label{"next", "Next page", "Page suivante"},
    Label{"all-failed", "All failed tests", "Tous les tests en échec"},
    Label{"first-failed", "The first failed tests; all of them:", "Les premiers tests en échec ; tous :"},
    Label{"continued", "(continued)", "(suite)"},
    Label{"service-pages", "Services by page", "Services par page"},
    Label{"more-services", "more services, on the pages above", "autres services, sur les pages ci-dessus"},
    Label{"covering", "Covering tests", "Tests couvrants"},
    Label{"failing", "Failing tests", "Tests en échec"},
    Label{"not-read", "This report could not be read", "Ce rapport n’a pas pu être lu"},
    Label{"changes", "What changed", "Changements"},
    Label{"baseline", "Compared with the campaign in", "Comparé à la campagne de"},
    Label{"newly-failing", "Newly failing", "Nouveaux échecs"},
    Label{"fixed", "Fixed", "Corrigés"},
    Label{"added", "Added", "Ajoutés"},
    Label{"removed", "Removed", "Retirés"},
    Label{"requirement-changes", "Requirements changed", "Exigences changées"},
    Label{"no-change", "None.", "Aucun."},
    Label{"before", "Before", "Avant"},
    Label{"now", "Now", "Maintenant"},
    Label{"new-report", "(a report new in this campaign)", "(un rapport nouveau dans cette campagne)"},
    Label{"gone-report", "(a report no longer in this campaign)", "(un rapport absent de cette campagne)"},
    Label{"first-shown", "The first ones only; all of them in", "Les premiers seulement ; tous dans"},
    Label{"requirement-coverage", "Requirement coverage", "Couverture des exigences"},
    Label{"listed", "Listed", "Listées"},
    Label{"covered-percent", "Covered", "Couvertes"},
    Label{"passed-percent", "Verified", "Vérifiées"},
    Label{"requirements-missing", "Missing", "Manquantes"},
    Label{"requirements-failing", "Failing", "En échec"},
    Label{"requirements-unknown", "Unknown", "Inconnues"},
    Label{"requirements-passed", "Passed", "Validées"},
    Label{"title", "Title", "Titre"},
    Label{"REPORT_NAME", "Report name", "Nom du rapport"},
    Label{"VERSION", "Version", "Version"},
    Label{"TOOL_VERSION", "Tool version", "Version de l’outil"},
    Label{"TARGET", "Target", "Cible"},
    Label{"PTU_FILE_NAME", "Test script", "Script de test"},
    Label{"PTU_VERSION", "Test script version", "Version du script de test"},
    Label{"SRC_FILE_NAME", "Source file", "Fichier source"},
    Label{"SRC_VERSION", "Source version", "Version du source"},
    Label{"PREPRO_DATE", "Preprocessing date", "Date de prétraitement"},
    Label{"RUN_DATE", "Run date", "Date d’exécution"},
    Label{"POSTPRO_DATE", "Postprocessing date", "Date de post-traitement"},
};

}  // namespace

// Copies each run of unchanged bytes with a single append and puts an entity in place of each of &
// < > ", so the result fits both element text and double-quoted attributes; the apostrophe is kept
// as is. For "a<b" it appends "a", then "&lt;", then "b" after the loop. Empty text appends
// nothing.
void append_escaped(std::string& out, std::string_view text) {
  std::size_t run = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char* replacement;
    switch (text[at]) {
      case '&': replacement = "&amp;"; break;
      case '<': replacement = "&lt;"; break;
      case '>': replacement = "&gt;"; break;
      case '"': replacement = "&quot;"; break;
      // `run` stays behind here, so the plain bytes since the last replacement are copied later as
      // one piece.
      default: continue;
    }
    out.append(text.substr(run, at - run));
    out.append(replacement);
    run = at + 1;
  }
  // The tail after the last replaced character, or the whole text when nothing was replaced.
  out.append(text.substr(run));
}

// Percent-encodes every byte outside letters, digits and - _ . ~, one byte at a time, so each byte
// of a multibyte UTF-8 character is encoded: a blank becomes %20 and a slash %2F.
std::string uri_escaped(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // High nibble, then low; the unsigned char keeps bytes of 0x80 and above within the 16 hex
      // digits.
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// Escapes each segment between slashes and keeps the slashes: "a b/c" gives "a%20b/c". On the last
// segment find() returns npos, and substr(start, npos - start) takes the rest; an empty path gives
// an empty string.
std::string uri_escaped_path(std::string_view path) {
  std::string out;
  for (std::size_t start = 0;;) {
    std::size_t slash = path.find('/', start);
    out += uri_escaped(path.substr(start, slash - start));
    if (slash == std::string_view::npos) break;
    out += '/';
    start = slash + 1;
  }
  return out;
}

// Linear search of the table. An unknown key comes back unchanged, so a missing label shows its
// key. The view points into the table or into the caller's key, which must outlive it.
std::string_view label(std::string_view key) {
  for (const Label& entry : kLabels) {
    if (entry.key == key) return french() ? entry.french : entry.english;
  }
  return key;
}

// "OK" gets class ok, "KO" class ko, any other status class other; the status text itself is
// escaped.
void append_badge(std::string& out, std::string_view status) {
  out += status == "OK" ? "<b class=\"ok\">" : status == "KO" ? "<b class=\"ko\">" : "<b class=\"other\">";
  append_escaped(out, status);
  out += "</b>";
}

// 160 bytes hold the longer French pattern with three numbers of at most 20 characters each.
void append_counts(std::string& out, std::int64_t passed, std::int64_t failed, std::int64_t total) {
  char text[160];
  std::snprintf(text, sizeof text, french() ? "%lld réussis, %lld en échec, %lld tests" : "%lld passed, %lld failed, %lld tests",
                static_cast<long long>(passed), static_cast<long long>(failed), static_cast<long long>(total));
  out += text;
}

// Worked example: part 1 and whole 3 give floor(333.33 + 0.5) = 333 tenths, printed "33.3"; part 1
// and whole 2 give 500 tenths, printed "50". append_percent_bar calls it only with whole above
// zero.
std::string percent_text(double part, double whole) {
  // One decimal at most, halves rounded up, as format-number '0.#' prints.
  double tenths = std::floor(part * 1000.0 / whole + 0.5);
  char text[64];
  // A whole number of percent is printed without ".0", as '0.#' would show it.
  if (std::fmod(tenths, 10.0) == 0) {
    std::snprintf(text, sizeof text, "%.0f", tenths / 10);
  } else {
    std::snprintf(text, sizeof text, "%.1f", tenths / 10);
  }
  return text;
}

// Appends a bar and the percent. Level ok from 80 %, warn from 50 %, ko below. The width class is
// the percent rounded down to a multiple of 5 and clamped to 0..100: 67.4 % gives w65, 105 % gives
// w100, a negative part gives w0.
void append_percent_bar(std::string& out, double part, double whole) {
  // Written as !(whole > 0) so that NaN, zero and negative wholes all give "n/a".
  if (!(whole > 0)) {
    out += "<span class=\"pct none\">n/a</span>";
    return;
  }
  double pct = part * 100 / whole;
  const char* level = pct >= 80 ? "ok" : pct >= 50 ? "warn" : "ko";
  long step = static_cast<long>(std::floor(pct / 5)) * 5;
  if (step < 0) step = 0;
  if (step > 100) step = 100;
  out += "<span class=\"bar\"><i class=\"";
  out += level;
  out += " w" + std::to_string(step) + "\"></i></span> <span class=\"pct\">";
  out += percent_text(part, whole);
  out += "%</span>";
}

// The anchor is "r-" followed by the escaped name, with blanks, tabs and line breaks turned into
// '_': "REQ 1" gives "r-REQ_1". The replacement starts at `start`, so nothing already in `out` is
// touched.
void append_requirement_id(std::string& out, std::string_view name) {
  out += "r-";
  std::size_t start = out.size();
  append_escaped(out, name);
  for (std::size_t at = start; at < out.size(); ++at) {
    char& c = out[at];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = '_';
  }
}

// Opens a scrolling div, a table of class "grid " plus `table_class`, and the head row. A key
// starting with '#' marks a numeric column: "#tests" gives <th class="num">Tests</th>. The tbody,
// table and div are left open for the caller to close.
void append_table_head(std::string& out, std::string_view table_class, std::initializer_list<std::string_view> keys) {
  out += "<div class=\"scroll\"><table class=\"grid ";
  out += table_class;
  out += "\"><thead><tr>";
  for (std::string_view key : keys) {
    bool number = key.starts_with('#');
    out += number ? "<th class=\"num\">" : "<th>";
    out += label(number ? key.substr(1) : key);
    out += "</th>";
  }
  out += "</tr></thead><tbody>";
}

// A paragraph of class none holding the label, for a section with nothing in it.
void append_none(std::string& out, std::string_view key) {
  out += "<p class=\"none\">";
  out += label(key);
  out += "</p>";
}

// `value` goes in unescaped, so callers pass ready markup, such as a percent bar, or text they
// have escaped themselves. An empty `css` gives a div without a class.
void append_figure(std::string& out, std::string_view css, std::string_view key, std::string_view value) {
  out += css.empty() ? "<div><dt>" : "<div class=\"" + std::string(css) + "\"><dt>";
  out += label(key);
  out += "</dt><dd>";
  out += value;
  out += "</dd></div>";
}

// The body is left open. The style sheet link is relative, which is why render_run copies
// testreq_report.css into the output directory.
void append_page_head(std::string& out, std::string_view title) {
  out += "<!DOCTYPE html>\n<html lang=\"";
  out += french() ? "fr" : "en";
  out += "\"><head><meta charset=\"UTF-8\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
  append_escaped(out, title);
  out += "</title><link rel=\"stylesheet\" href=\"testreq_report.css\"></head><body>";
}

}  // namespace html
