#include "driver/message_catalogues.h"

#include <QDir>
#include <QFileInfo>
#include <QTranslator>
#include <cstdlib>
#include <memory>

#include "text/local_encoding.h"
#include "text/tool_messages.h"

namespace {

constexpr int kMissingInstallationStatus = 7;

// The files tried for one catalogue name: the name bare and with ".qm",
// then the name cut at its rightmost '_' or '.', and so on.
QString find_catalogue(const QString& name, const QString& directory) {
  QString candidate = name;
  while (true) {
    for (const QString& file : {candidate, candidate + QStringLiteral(".qm")}) {
      QFileInfo info(directory + QLatin1Char('/') + file);
      if (info.isFile() && info.isReadable()) return info.filePath();
    }
    qsizetype cut = std::max(candidate.lastIndexOf(QLatin1Char('_')),
                             candidate.lastIndexOf(QLatin1Char('.')));
    if (cut < 0) return {};
    candidate.truncate(cut);
  }
}

}  // namespace

QString message_locale_name() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return QString::fromLocal8Bit(value);
  }
  return QStringLiteral("C");
}

void message_files_load(QCoreApplication& application, const QStringList& prefixes) {
  const char* installation = std::getenv("ZORVEXDIR");
  if (installation == nullptr || installation[0] == '\0') {
    message_print(QStringLiteral("Fatal Error: please setup ZORVEXDIR environment variable.\n"),
                  stderr);
    std::fflush(stderr);
    std::exit(kMissingInstallationStatus);
  }
  const QString directory = local8_to_qstring(installation) + QDir::separator() +
                            QStringLiteral("lib") + QDir::separator() +
                            QStringLiteral("locale");
  if (!QFileInfo(directory).isDir()) {
    message_print(QStringLiteral("Warning: directory doesn't exist '%1'\n").arg(directory),
                  stderr);
    return;
  }
  const QString locale = message_locale_name();
  for (const QString& prefix : prefixes) {
    QString file = find_catalogue(prefix + locale, directory);
    if (file.isEmpty()) continue;
    // The application keeps using installed translators until it ends.
    auto translator = std::make_unique<QTranslator>(&application);
    if (translator->load(file)) application.installTranslator(translator.release());
  }
}
