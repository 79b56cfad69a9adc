#pragma once
// PRINT through a spooler queue: the job handed to the queue as one raw
// document and followed until the spooler is done with it. The spooler is
// asked on a worker thread; the outcome comes back to the window's thread
// as a queued signal, so the event loop never waits on the spooler.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

#include "error/job_outcome.h"

namespace karvel {

class QueuePrinter : public QObject {
  Q_OBJECT

 public:
  explicit QueuePrinter(QObject* parent = nullptr);
  ~QueuePrinter() override;

  // The spooler's queues by name; empty with `error` set when it does not answer.
  static QStringList queueNames(QString* error);

  // How long a job is followed before it is reported still queued (the
  // spooler keeps retrying a printer that does not answer); tests shorten it.
  void setWait(std::chrono::milliseconds wait) { wait_ = wait; }

  // Starts handing `bytes` to `queue`; stateChanged (submitted, then each
  // message the spooler gives) and then finished follow.
  void submit(const QByteArray& bytes, const QString& queue);

 signals:
  // "QUEUE-ID submitted", then the job's end state.
  void stateChanged(const QString& text);
  // The spooler is done with the job (printed, or not with the reason),
  // or the wait ran out with the job still queued; `outcome` is the kind.
  void finished(karvel::JobOutcome outcome, const QString& reason);

 private:
  struct Link;
  std::shared_ptr<Link> link_;  // shared with the workers, cut when this goes
  std::chrono::milliseconds wait_ = std::chrono::seconds(60);
};

}  // namespace karvel
