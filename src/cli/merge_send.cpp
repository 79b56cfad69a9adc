#include "cli/merge_send.h"

#include <QByteArray>
#include <QCoreApplication>
#include <cstdio>

#include "printer/job_sender.h"

namespace karvel::cli {
namespace {

constexpr int connect_timeout_ms = 3000;

// Qt must not see the tool's own arguments.
int qt_argc = 1;
char qt_program[] = "karvel";
char* qt_argv[] = {qt_program, nullptr};

void quiet_qt_notes(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "karvel: %s\n", qPrintable(message));
}

}  // namespace

int send_batch_to_printer(const MergedBatch& batch, const PrinterAddress& printer) {
  qInstallMessageHandler(quiet_qt_notes);
  QCoreApplication app(qt_argc, qt_argv);
  QByteArray bytes = QByteArray::fromRawData(batch.bytes.data(), static_cast<qsizetype>(batch.bytes.size()));
  SendOutcome outcome = sendJob(bytes, QString::fromStdString(printer.host), printer.port, connect_timeout_ms);
  if (outcome.ok && outcome.bytesWritten == bytes.size()) return 0;
  std::fprintf(stderr, "karvel: %s; %s\n", outcome.message.toLocal8Bit().constData(),
               describe_stop(batch, outcome.bytesWritten).c_str());
  return 1;
}

}  // namespace karvel::cli
