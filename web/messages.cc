/*
 * Finds a Qt translation catalogue for the locale, caches each translated text under a lock, fills
 * numbered placeholders and writes the program's messages to standard error. load_catalogue
 * replaces the translator and empties the cache, so texts asked for afterwards come from the new
 * catalogue.
 */
#include "web/messages.h"

#include <QByteArray>
#include <QString>
#include <QTranslator>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

#include "text/catalogue_file.h"
#include "web/installation.h"
#include "web/valid_text.h"

namespace html {
namespace {

// Keys compare the literals' pointers, not their contents; std::map nodes do not move on insert,
// so a returned reference survives later lookups.
struct Catalogue {
  std::unique_ptr<QTranslator> translator;
  std::mutex lock;
  // By the addresses of the literals: each is translated once.
  std::map<std::tuple<const char*, const char*, const char*>, std::string> texts;
};

Catalogue& catalogue() {
  static Catalogue instance;
  return instance;
}

}  // namespace

// Directories are tried in order; a file that is found but will not load moves on to the next, and
// when none is found the translator stays empty, so every text is its source.
void load_catalogue() {
  std::unique_ptr<QTranslator> found;
  const QString name = QStringLiteral("trepgen-html_") + message_locale_name();
  for (const auto& directory : catalogue_directories()) {
    const QString file = find_catalogue(name, QString::fromStdString(directory.string()));
    if (file.isEmpty()) continue;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file)) continue;
    found = std::move(translator);
    break;
  }
  Catalogue& state = catalogue();
  std::lock_guard<std::mutex> guard(state.lock);
  state.translator = std::move(found);
  state.texts.clear();
}

const std::string& translate(const char* context, const char* source, const char* disambiguation) {
  Catalogue& state = catalogue();
  std::lock_guard<std::mutex> guard(state.lock);
  // try_emplace adds an empty entry only the first time a triple is asked for, and only then is
  // the translator consulted.
  auto [entry, added] = state.texts.try_emplace({context, source, disambiguation});
  if (added) {
    QString text;
    if (state.translator) text = state.translator->translate(context, source, disambiguation);
    // QTranslator gives an empty string when it has no translation, which falls back to the
    // English source.
    if (text.isEmpty()) {
      entry->second = source;
    } else {
      QByteArray utf8 = text.toUtf8();
      entry->second.assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
  }
  return entry->second;
}

std::string fill(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size() + 64);
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Only %1 to %9 are placeholders: "%1 of %3" with one argument gives "x of %3", and "%0" or a
    // final "%" are copied.
    if (text[at] == '%' && at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9') {
      const std::size_t number = static_cast<std::size_t>(text[at + 1] - '1');
      if (number < args.size()) {
        out += *(args.begin() + number);
        // Skips the digit; the argument's own text is never scanned, so a "%2" inside it stays.
        ++at;
        continue;
      }
    }
    out += text[at];
  }
  return out;
}

std::string cannot_be_read(std::string_view why) {
  //: %1 says why (a system error, or "not a regular file").
  return fill(translate("messages", "cannot be read: %1"), {why});
}

void say(std::string_view line) {
  std::string out = kProgram;
  out += ": ";
  // File names and what libraries say may hold anything: the log gets text.
  out += valid_text(line);
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stderr);
}

const std::string& language() {
  //: The language of the pages as HTML's lang attribute names it (en, fr, de...).
  return translate("language", "en");
}

}  // namespace html
