/*
 * Takes the message locale from the first non-empty of LC_ALL, LC_MESSAGES and LANG, and finds a
 * readable catalogue for it.
 */
#include "text/catalogue_file.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdlib>

QString message_locale_name() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return QString::fromLocal8Bit(value);
  }
  return QStringLiteral("C");
}

QString find_catalogue(const QString& name, const QString& directory) {
  QString candidate = name;
  while (true) {
    for (const QString& file : {candidate, candidate + QStringLiteral(".qm")}) {
      QFileInfo info(directory + QLatin1Char('/') + file);
      if (info.isFile() && info.isReadable()) return info.filePath();
    }
    // Example: "de_DE.UTF-8" tries itself, then "de_DE", then "de", each with and without ".qm",
    // and then gives up with an empty result.
    qsizetype cut =
        std::max(candidate.lastIndexOf(QLatin1Char('_')), candidate.lastIndexOf(QLatin1Char('.')));
    if (cut < 0) return {};
    candidate.truncate(cut);
  }
}
