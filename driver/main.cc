// Entry point of trepgen: ROD files in, XML requirement reports out.

#include <malloc.h>
#include <pthread.h>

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
  // Helper threads would each keep 64 MB of address space for a memory
  // arena of their own and 8 MB for a stack until the end of the run: under
  // an address-space limit, room that a later file needs. They allocate
  // little and call nothing deep; one arena and small stacks serve.
  mallopt(M_ARENA_MAX, 1);
  pthread_attr_t helpers;
  if (pthread_attr_init(&helpers) == 0) {
    pthread_attr_setstacksize(&helpers, 512 * 1024);
    pthread_setattr_default_np(&helpers);
    pthread_attr_destroy(&helpers);
  }
  local_encoding_init();
  qInstallMessageHandler(silence_qt);
  QCoreApplication application(argc, argv);
  message_files_load(application, {QStringLiteral("trepgen_"), QStringLiteral("quorel_"),
                                   QStringLiteral("common_")});
  return command_line_run(argc, argv, real_file_pass());
}
