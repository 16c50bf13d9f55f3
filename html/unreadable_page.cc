/*
 * Builds a complete HTML page for a report that could not be read, to stand where its rendered
 * page would be. The page holds the language attribute, a title, a KO heading, the reason and a
 * link back to index.html, styled by the testreq_report.css beside it.
 */
#include "html/unreadable_page.h"

#include "html/markup.h"
#include "html/messages.h"

namespace html {

std::string html_escaped(const std::string& text) {
  std::string escaped;
  append_escaped(escaped, text);
  return escaped;
}

std::string unreadable_page(const std::string& file, const std::string& reason) {
  const std::string title =
      std::string(tr("Requirement report", "Rapport d’exigences")) + ": " + file + " (" + tr("not readable", "illisible") + ")";
  std::string page = "<!DOCTYPE html>\n<html lang=\"";
  page += french() ? "fr" : "en";
  page += "\"><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
  // The file name and the reason come from outside, so they pass through html_escaped; the fixed
  // labels from tr are inserted as they are.
  page += html_escaped(title);
  page += "</title><link rel=\"stylesheet\" href=\"testreq_report.css\"></head><body><header class=\"top\"><h1>"
          "<b class=\"ko\">KO</b> ";
  page += html_escaped(title);
  page += "</h1></header><main><section id=\"failed\"><p class=\"none\">";
  page += html_escaped(std::string(tr("The report could not be read: ", "Le rapport n'a pas pu être lu : ")) + reason);
  page += "</p><p><a href=\"index.html\">";
  page += tr("Test campaign", "Campagne de tests");
  page += "</a></p></section></main></body></html>\n";
  return page;
}

}  // namespace html
