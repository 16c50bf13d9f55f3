/*
 * Finds the locale directory under ZORVEXDIR and installs one translator for each prefix whose
 * catalogue for the current message locale is found there. An unset or empty variable prints a
 * message and ends the process with status 7. A missing directory only warns, and the messages
 * stay untranslated.
 */
#include "driver/message_catalogues.h"

#include <QDir>
#include <QFileInfo>
#include <QTranslator>
#include <cstdlib>
#include <memory>

#include "text/catalogue_file.h"
#include "text/local_encoding.h"
#include "text/tool_messages.h"

namespace {

constexpr int kMissingInstallationStatus = 7;

}  // namespace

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
    // A prefix without a catalogue is skipped without a message.
    if (file.isEmpty()) continue;
    // The application keeps using installed translators until it ends.
    auto translator = std::make_unique<QTranslator>(&application);
    // Ownership passes to the application only after a successful load; otherwise unique_ptr
    // deletes the translator.
    if (translator->load(file)) application.installTranslator(translator.release());
  }
}
