/*
 * Turns the reader's numbered error codes into printed messages, and keeps the one handler that
 * every report goes through. rod_raise forwards each call to the function in the slot. The slot
 * starts as the default handler, which picks a message row by code, translates its text, fills the
 * placeholders for that code, and prints one coded line on standard error. Replacing the handler
 * silences that printing. rod_warn_duplicate_service is the one message that is always printed
 * directly.
 */
#include "reader/rod_diagnostics.h"

#include <QCoreApplication>
#include <cstdio>

#include "text/local_encoding.h"

namespace {

// Process-wide and unsynchronised, so the handler should be swapped only while no reading is under
// way.
rod_error_handler slot = rod_default_error_handler;

struct MessageRow {
  const char* output_code;
  const char* source;
  const char* comment;
};

// Codes 0 to 5, then the row for every larger code.
constexpr MessageRow kRows[] = {
    {"Zorvex-E-IMPOUVFIC", "%1: Unable to open file \"%2\".",
     "%1 is the file name of the api involved, %2 a name of file"},
    {"Zorvex-E-INVRODTKN", "%1: \"%2\", line %3: Invalid token '%4'.",
     "%1 is the file name of the api involved,%2 a name of file,  %3 a number "
     "of line, %4 a name of variable"},
    {"Zorvex-E-BADRODLIN", "%1: \"%2\", line %3: Assertion failed.",
     "%1 is the file name of the api involved, %2 a filename, %3 a number of line"},
    {"Zorvex-E-BADRODFIL", "%1: File \"%2\" not recognized.",
     "%1 is the file name of the api involved, %2 a filename"},
    {"Zorvex-E-INVFILVER", "%1: Error, invalid version for \"%2\".",
     "%1 is the file name of the api involved, %2 a filename"},
    {"Zorvex-W-INVFILVER", "%1: Warning, invalid version for \"%2\".",
     "%1 is the file name of the api involved, %2 a filename"},
    {"Zorvex-E-UNKNOWERR", "%1: Unknown error.",
     "%1 is the file name of the api involved"},
};
// Index of the last row of kRows. Any code from 6 up, including the largest uint32, shares this
// "unknown error" row. The third text of each row is passed to translate as the disambiguation
// that translators see.
constexpr std::uint32_t kUnknownRow = 6;

// Converts the message to the local 8-bit encoding before printing, so translated texts follow the
// locale of the terminal.
void print_coded(const char* output_code, const QString& message) {
  QByteArray bytes = qstring_to_local8(message);
  std::fprintf(stderr, "%s: %s\n", output_code, bytes.constData());
}

}  // namespace

void rod_default_error_handler(std::uint32_t code, const char* file_name,
                               std::int64_t line, const char* extra) {
  // Example: code 9 clamps to row 6 and prints as Zorvex-E-UNKNOWERR with only the api name filled
  // in.
  const MessageRow& row = kRows[code < kUnknownRow ? code : kUnknownRow];
  QString message = QCoreApplication::translate(kReaderContext, row.source, row.comment);
  // Each row fills only the placeholders its text carries, all in one pass
  // so that a placeholder-like text inside a file name stays as it is.
  const QString api = QLatin1String(kReaderApiName);
  // A null file name or extra text becomes empty. The message still prints, with "" or '' in its
  // place.
  const QString file = local8_to_qstring(file_name != nullptr ? file_name : "");
  switch (code) {
    case kRodInvalidToken:
      // The extra text is decoded as Latin-1, while the file name uses the local encoding. This is
      // why the test expects byte 0xE9 to come out as é in UTF-8.
      message = message.arg(api, file, QString::number(static_cast<qlonglong>(line)),
                            QString::fromLatin1(extra != nullptr ? extra : ""));
      break;
    case kRodAssertion:
      message = message.arg(api, file, QString::number(static_cast<qlonglong>(line)));
      break;
    case kRodCannotOpen:
    case kRodNotRecognised:
    case kRodInvalidVersion:
    case kRodVersionWarning:
      message = message.arg(api, file);
      break;
    default:
      message = message.arg(api);
      break;
  }
  print_coded(row.output_code, message);
  // Only the "not recognised" message is followed by an empty line. The expected output in the
  // test includes that extra newline.
  if (code == kRodNotRecognised) std::fputc('\n', stderr);
}

void rod_set_error_handler(rod_error_handler handler) {
  // Because a null handler is replaced by the default here, rod_raise can call the slot without
  // checking it.
  slot = handler != nullptr ? handler : rod_default_error_handler;
}

void rod_reset_error_handler() { slot = rod_default_error_handler; }

void rod_raise(std::uint32_t code, const char* file_name, std::int64_t line,
               const char* extra) {
  slot(code, file_name, line, extra);
}

void rod_warn_duplicate_service(const char* name, std::int64_t line,
                                std::int64_t first_line) {
  QString message =
      QCoreApplication::translate(kReaderContext,
                                  "Duplicate service name %1: line %2. first "
                                  "declaration at line %3.",
                                  "%1 is the service name, %2 & %3 are line number in PTU")
          .arg(QString::fromLatin1(name != nullptr ? name : ""),
               QString::number(static_cast<qlonglong>(line)),
               QString::number(static_cast<qlonglong>(first_line)));
  // Not routed through the slot, so a replaced handler neither receives nor suppresses this
  // warning.
  print_coded("Zorvex-W-DUPSRVNAM", message);
}
