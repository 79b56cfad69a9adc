#pragma once
// Feeds print jobs into a connected socket a chunk at a time, as the socket
// drains, so a job of any size neither copies itself into the socket's
// buffer nor holds up the event loop. Jobs queued while one is being
// written follow it in order, as writes to a socket would.
//
// A job is judged by the rule every sender shares (rawsend/delivery_verdict.h):
// on this connection, which stays open for the next job, it counts as
// printed once the printer acknowledged its last byte and the connection
// stayed up a settle time after that. A reset or a close before then, or a
// printer that takes nothing for the stall time, fails it, with how many of
// its bytes the printer acknowledged. Bytes merely given to the kernel
// prove nothing.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "posix/file_descriptor.h"
#include "rawsend/delivery_verdict.h"

class QTcpSocket;

namespace karvel {

class JobWriter : public QObject {
  Q_OBJECT

 public:
  explicit JobWriter(QTcpSocket& socket, QObject* parent = nullptr);

  // "host:port", as the failure messages name the printer.
  void setPeerText(const QString& where) { where_ = where; }

  // The settle time (unset: rawsend::default_settle_time of each job) and
  // the stall time; tests shorten them.
  void setTimings(std::optional<std::chrono::milliseconds> settle, std::chrono::milliseconds stall);

  // Starts writing `job` (after any unfinished one) and flushes. An empty
  // job writes nothing and is never reported. `owner` keeps the bytes of a
  // job made with QByteArray::fromRawData alive until the job ends.
  void enqueue(const QByteArray& job, std::shared_ptr<const void> owner = {});

  // The connection ended or is being dropped: fails every unfinished job,
  // each with how far it got and how the connection ended. Goes with
  // aborting the socket: bytes left in its buffer would otherwise count
  // for the next job.
  void drop();

  bool idle() const { return jobs_.empty(); }

 signals:
  // The oldest unfinished job was printed by the rule above.
  void jobHandedOver();
  // A job failed: `reason` as `karvel send` words it, and the printer
  // acknowledged `acknowledged` of its `total` bytes.
  void jobFailed(const QString& reason, qint64 acknowledged, qint64 total);
  // The printer took nothing for the stall time; the jobs were failed and
  // the connection is of no further use.
  void printerStalled();

 private:
  using Clock = std::chrono::steady_clock;
  struct Job {
    QByteArray bytes;
    std::shared_ptr<const void> owner;  // holds the bytes when they are not the array's own
    qint64 start = 0;                   // offset of its first byte in the connection's stream
    qint64 queued = 0;                  // handed to the socket
    std::optional<Clock::time_point> acknowledgedAt;  // when its last byte was acknowledged
  };

  void fill();
  void onBytesWritten(qint64 count);
  void watch();
  void measure();
  rawsend::Delivery deliveryOf(const Job& job) const;
  rawsend::PeerEnd peerEnd() const;
  void failAll(const std::function<rawsend::SendResult(const rawsend::Delivery&)>& verdict);

  QTcpSocket& socket_;
  QString where_;
  std::deque<Job> jobs_;
  qint64 streamEnd_ = 0;     // bytes of all jobs queued on this connection
  qint64 inKernel_ = 0;      // bytes the socket reported written to the system
  qint64 acknowledged_ = 0;  // of those, acknowledged by the printer
  // A second descriptor of the connection, so that what the printer
  // acknowledged can still be read once the socket has failed and closed
  // its own; `base_` is the connection's count before this stream began.
  posix::FileDescriptor watch_;
  std::uint64_t base_ = 0;
  Clock::time_point lastProgress_;
  std::optional<std::chrono::milliseconds> settle_;
  std::chrono::milliseconds stall_ = rawsend::default_stall_timeout;
  QTimer drainCheck_;  // looks at the connection while a job is open
};

}  // namespace karvel
