// Entry point of trepgen: ROD files in, XML requirement reports out.

#include <QCoreApplication>
#include <QStringList>

#include "driver/command_line.h"
#include "driver/message_catalogues.h"
#include "model/rod_release.h"
#include "reader/rod_read.h"
#include "text/local_encoding.h"
#include "writer/xrd_report.h"

namespace {

// Qt's own diagnostics (locale complaints and the like) must not reach the
// converter's streams, which carry only its specified output.
void silence_qt(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

FilePass real_file_pass() { return {rod_read, xrd_report_write, rod_release}; }

int main(int argc, char** argv) {
  local_encoding_init();
  qInstallMessageHandler(silence_qt);
  QCoreApplication application(argc, argv);
  message_files_load(application, {QStringLiteral("trepgen_"), QStringLiteral("quorel_"),
                                   QStringLiteral("common_")});
  return command_line_run(argc, argv, real_file_pass());
}
