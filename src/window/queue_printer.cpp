#include "window/queue_printer.h"

#include <QMetaObject>
#include <mutex>
#include <thread>

#include "spool/queue_list.h"
#include "spool/raw_job.h"
#include "spool/spool_error.h"

namespace karvel {

// A worker reports through this; once the printer is gone it reports nowhere.
struct QueuePrinter::Link {
  std::mutex mutex;
  QueuePrinter* printer = nullptr;

  // Runs `call(printer)` on the printer's thread; Qt drops it should the
  // printer be deleted before it runs.
  template <typename Call>
  void post(Call call) {
    std::lock_guard lock(mutex);
    if (!printer) return;
    QueuePrinter* target = printer;
    QMetaObject::invokeMethod(target, [target, call = std::move(call)] { call(target); }, Qt::QueuedConnection);
  }
};

QueuePrinter::QueuePrinter(QObject* parent) : QObject(parent), link_(std::make_shared<Link>()) {
  link_->printer = this;
}

QueuePrinter::~QueuePrinter() {
  std::lock_guard lock(link_->mutex);
  link_->printer = nullptr;
}

QStringList QueuePrinter::queueNames(QString* error) {
  QStringList names;
  try {
    spool::SpoolConnection spooler;
    for (const spool::QueueInfo& queue : spool::list_queues(spooler)) names << QString::fromStdString(queue.name);
  } catch (const spool::SpoolError& e) {
    if (error) *error = QString::fromStdString(e.what());
  }
  return names;
}

void QueuePrinter::submit(const QByteArray& bytes, const QString& queue) {
  std::thread([link = link_, job = bytes.toStdString(), name = queue.toStdString()] {
    try {
      spool::SpoolConnection spooler;
      const int id = spool::submit_raw_job(spooler, name, job, "karvel ticket");
      const QString jobName = QString::fromStdString(name + "-" + std::to_string(id));
      link->post([jobName](QueuePrinter* printer) { emit printer->stateChanged(tr("%1 submitted").arg(jobName)); });
      const spool::JobOutcome outcome = spool::follow_job(spooler, id);
      const bool completed = outcome.end == spool::JobEnd::completed;
      const bool stillQueued = outcome.end == spool::JobEnd::held || outcome.end == spool::JobEnd::stopped;
      QString text = jobName + u' ' + QString::fromStdString(std::string(spool::job_end_name(outcome.end)));
      if (!completed) {
        text += QStringLiteral(": ") + QString::fromStdString(outcome.reason.empty() ? "the spooler gave no reason"
                                                                                      : outcome.reason);
        if (stillQueued) text += tr("; the job stays in the queue");
      }
      link->post([completed, text](QueuePrinter* printer) { emit printer->finished(completed, text); });
    } catch (const spool::SpoolError& e) {
      const QString reason = QString::fromStdString(e.what());
      link->post([reason](QueuePrinter* printer) { emit printer->finished(false, reason); });
    }
  }).detach();
}

}  // namespace karvel
