/*
 * Prints text to a console stream and turns the report writer's numbered errors into translated
 * messages on stderr. Each message is looked up under one translation context, filled with
 * kWriterApiName and printed through message_print.
 */
#include "text/tool_messages.h"

#include <QCoreApplication>

#include "text/local_encoding.h"

void message_print(const QString& text, std::FILE* stream) {
  QByteArray bytes = qstring_to_local8(text);
  // fwrite with an explicit length sends '%' and backslashes out as they are, with no formatting.
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

void xrd_error_report(std::int32_t code, const char* subject) {
  constexpr const char* kContext = "Error message for the trepgen tool";
  QString message;
  switch (code) {
    case 0:
      message = QCoreApplication::translate(kContext, "%1: Not enought memory.\n",
                                            "%1 is the file name of the tool involved")
                    .arg(QLatin1String(kWriterApiName));
      break;
    case 1:
      message = QCoreApplication::translate(
                    kContext, "%1: Unable to open file \"%2\".\n",
                    "%1 is the file name of the tool involved, %2 a name of file")
                    .arg(QString(QLatin1String(kWriterApiName)),
                         local8_to_qstring(subject != nullptr ? subject : ""));
      break;
    default:
      message = QCoreApplication::translate(kContext, "%1: Unknown error.",
                                            "%1 is the file name of the tool involved")
                    .arg(QLatin1String(kWriterApiName));
      break;
  }
  message_print(message, stderr);
}
