/*
 * Hands a job to a spooler queue on a detached worker thread and reports back through a shared
 * Link. The worker connects to the spooler, submits the bytes as a raw job, then follows it until
 * the spooler ends it or the wait runs out. Every report is posted to the QueuePrinter's own
 * thread as stateChanged or finished. The destructor clears Link's pointer under its mutex, so a
 * worker that outlives its QueuePrinter posts nothing. queueNames, by contrast, asks the spooler
 * on the caller's thread.
 */
#include "window/queue_printer.h"

#include <QMetaObject>
#include <mutex>
#include <thread>
#include <vector>

#include "error/result.h"
#include "spool/queue_list.h"
#include "spool/raw_job.h"

namespace karvel {

// A worker reports through this; once the printer is gone it reports nowhere.
struct QueuePrinter::Link {
  std::mutex mutex;
  QueuePrinter* printer = nullptr;

  // Runs `call(printer)` on the printer's thread; Qt drops it should the
  // printer be deleted before it runs.
  template <typename Call>
  void post(Call call) {
    // The lock is held through invokeMethod, so the destructor cannot clear the pointer between
    // the check and the post.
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
  // The error text is written only when the caller gave somewhere to put it; either failure yields
  // an empty list.
  const auto failed = [error](const Error& failure) {
    if (error) *error = QString::fromStdString(failure.message);
    return QStringList();
  };
  const Result<spool::SpoolConnection> spooler = spool::SpoolConnection::connect();
  if (!spooler) return failed(spooler.error());
  const Result<std::vector<spool::QueueInfo>> queues = spool::list_queues(*spooler);
  if (!queues) return failed(queues.error());
  QStringList names;
  for (const spool::QueueInfo& queue : *queues) names << QString::fromStdString(queue.name);
  return names;
}

void QueuePrinter::submit(const QByteArray& bytes, const QString& queue) {
  // The worker captures a copy of the bytes, the queue name, the wait and the shared Link, never
  // `this`. A setWait after submit leaves this job's wait unchanged.
  std::thread([link = link_, job = bytes.toStdString(), name = queue.toStdString(), wait = wait_] {
    const auto failed = [&link](const Error& failure) {
      const QString reason = QString::fromStdString(failure.message);
      const JobOutcome outcome = spool::job_outcome(failure);
      link->post([outcome, reason](QueuePrinter* printer) { emit printer->finished(outcome, reason); });
    };
    const Result<spool::SpoolConnection> spooler = spool::SpoolConnection::connect();
    if (!spooler) return failed(spooler.error());
    const Result<int> id = spool::submit_raw_job(*spooler, name, job, "karvel ticket");
    if (!id) return failed(id.error());
    // For example, queue "Front" and spooler id 42 are shown as "Front-42".
    const std::string jobName = name + "-" + std::to_string(*id);
    const QString shownName = QString::fromStdString(jobName);
    link->post([shownName](QueuePrinter* printer) { emit printer->stateChanged(tr("%1 submitted").arg(shownName)); });
    spool::FollowLimits limits;
    limits.wait = wait;
    limits.on_message = [&link, shownName](const std::string& message) {
      const QString text = shownName + QStringLiteral(": ") + QString::fromStdString(message);
      link->post([text](QueuePrinter* printer) { emit printer->stateChanged(text); });
    };
    const Result<spool::JobOutcome> outcome = spool::follow_job(*spooler, *id, limits);
    if (!outcome) return failed(outcome.error());
    const JobOutcome kind = spool::job_outcome(outcome->end);
    // A printed end reads "Front-42 completed"; any other end takes the spooler's own wording for
    // the outcome, which is told the wait.
    const QString text = printed(kind) ? tr("%1 completed").arg(shownName)
                                       : QString::fromStdString(spool::outcome_text(jobName, *outcome, wait));
    link->post([kind, text](QueuePrinter* printer) { emit printer->finished(kind, text); });
  }).detach();
}

}  // namespace karvel
