#pragma once
// Sends the window's print jobs one at a time, each exactly as `karvel send`
// sends one (rawsend/raw_sender.h): every byte, then the sending side shut
// down, then the printer's own close within the bounded wait. A printer
// that closes cleanly after taking every byte has printed the job; one
// that resets, closes early, stalls or takes the bytes but never closes
// has not been seen to, and the job fails with `send`'s words. The
// blocking send runs on a thread of its own so the event loop never waits.
//
// The first job may go on a connection the caller already holds; every
// later one, and a job with no connection given, goes on a fresh one.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "error/job_outcome.h"
#include "posix/file_descriptor.h"
#include "rawsend/raw_sender.h"

namespace karvel {

class JobSender : public QObject {
  Q_OBJECT

 public:
  explicit JobSender(QObject* parent = nullptr);
  // Gives up a job under way and waits for its thread.
  ~JobSender() override;

  // How long the printer may take to close after the last byte (unset:
  // rawsend::default_wait_close of each job) and how long it may take
  // nothing at all; tests shorten them.
  void setTimings(std::optional<std::chrono::milliseconds> waitClose, std::chrono::milliseconds stall);

  // Queues `job` for `printer`. `connection`, when valid, is an open
  // connection to it that the job goes on if it is the next to go; it is
  // closed once the job ends. `owner` keeps the bytes of an array made
  // with QByteArray::fromRawData alive until the job ends. An empty job is
  // ignored.
  void enqueue(const QByteArray& job, std::shared_ptr<const void> owner, posix::FileDescriptor connection,
               const rawsend::Endpoint& printer);

  // Gives up the job under way, where it stands, and every queued one;
  // each is reported failed before this returns.
  void dropAll();

  bool idle() const { return !worker_.joinable() && queue_.empty(); }

 signals:
  // The job was printed by the rule above; `replies` is what the printer
  // said meanwhile.
  void jobHandedOver(qint64 bytes, const QByteArray& replies);
  // The job failed after the printer acknowledged `acknowledged` of its
  // `total` bytes; `reason` as `karvel send` words it, `outcome` its kind.
  void jobFailed(const QString& reason, qint64 acknowledged, qint64 total, const QByteArray& replies,
                 karvel::JobOutcome outcome);
  // No connection to the printer could be made, or the job was dropped
  // before it went: not a byte went.
  void jobNotSent(const QString& reason, karvel::JobOutcome outcome);

 private:
  struct Job {
    QByteArray bytes;
    std::shared_ptr<const void> owner;
    posix::FileDescriptor connection;
    rawsend::Endpoint printer;
  };
  // What the worker hands back; read once its thread is joined.
  struct Outcome {
    rawsend::SendResult result;
    bool connected = false;
  };

  void startNext();
  void finishCurrent(quint64 generation);
  std::optional<Outcome> takeOutcome();
  void report(const Outcome& outcome);

  std::deque<Job> queue_;
  std::optional<Job> current_;
  std::thread worker_;
  quint64 generation_ = 0;  // of the job under way; a late report of an earlier one is dropped
  std::atomic<bool> cancelled_{false};
  std::mutex outcomeLock_;
  std::optional<Outcome> outcome_;  // under outcomeLock_
  std::optional<std::chrono::milliseconds> waitClose_;
  std::chrono::milliseconds stall_ = rawsend::default_stall_timeout;
};

}  // namespace karvel

Q_DECLARE_METATYPE(karvel::JobOutcome)
