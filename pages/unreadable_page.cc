/*
 * Builds the complete HTML text of the page that replaces an unreadable report. The page has a
 * head titled with the file name and the "unreadable" label, a KO badge, the escaped reason in the
 * failed section, and a link back to index.html.
 */
#include "pages/unreadable_page.h"

#include "web/labels.h"
#include "web/markup.h"
#include "web/messages.h"

namespace html {

std::string unreadable_page(const std::string& file, const std::string& reason) {
  const std::string title =
      std::string(label("report")) + ": " + file + " (" + std::string(label("unreadable")) + ")";
  std::string page;
  append_page_head(page, title);
  page += "<header class=\"top\"><h1>";
  append_badge(page, "KO");
  page += ' ';
  append_escaped(page, title);
  page += "</h1></header><main><section id=\"failed\"><p class=\"none\">";
  //: %1 says why, with the line where it applies.
  append_escaped(page, fill(translate("pages", "The report could not be read: %1"), {reason}));
  page += "</p><p><a href=\"index.html\">";
  page += label("index");
  page += "</a></p></section></main></body></html>\n";
  return page;
}

}  // namespace html
