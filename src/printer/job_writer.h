#pragma once
// Feeds print jobs into a connected socket a chunk at a time, as the socket
// drains, so a job of any size neither copies itself into the socket's
// buffer nor holds up the event loop. Jobs queued while one is being
// written follow it in order, as writes to a socket would.
//
// A job counts as handed over only once the printer acknowledged its last
// byte: the socket's send queue (what the kernel holds unacknowledged) has
// drained past it. Bytes merely given to the kernel prove nothing.

#include <QByteArray>
#include <memory>
#include <QObject>
#include <QTimer>

#include <deque>

class QTcpSocket;

namespace karvel {

class JobWriter : public QObject {
  Q_OBJECT

 public:
  explicit JobWriter(QTcpSocket& socket, QObject* parent = nullptr);

  // Starts writing `job` (after any unfinished one) and flushes. An empty
  // job writes nothing and is never reported. `owner` keeps the bytes of a
  // job made with QByteArray::fromRawData alive until the job ends.
  void enqueue(const QByteArray& job, std::shared_ptr<const void> owner = {});

  // Fails every unfinished job, reporting how far each got. Goes with
  // aborting the socket: bytes left in its buffer would otherwise count
  // for the next job.
  void drop();

  bool idle() const { return jobs_.empty(); }

 signals:
  // The printer acknowledged every byte of the oldest unfinished job.
  void jobHandedOver();
  // A job was cut off: the printer acknowledged `acknowledged` of its `total` bytes.
  void jobFailed(qint64 acknowledged, qint64 total);

 private:
  struct Job {
    QByteArray bytes;
    std::shared_ptr<const void> owner;  // holds the bytes when they are not the array's own
    qint64 start = 0;   // offset of its first byte in the connection's stream
    qint64 queued = 0;  // handed to the socket
  };

  void fill();
  void onBytesWritten(qint64 count);
  void checkAcknowledged();

  QTcpSocket& socket_;
  std::deque<Job> jobs_;
  qint64 streamEnd_ = 0;     // bytes of all jobs queued on this connection
  qint64 inKernel_ = 0;      // bytes the socket reported written to the system
  qint64 acknowledged_ = 0;  // of those, acknowledged by the printer
  QTimer drainCheck_;        // looks at the send queue while it drains
};

}  // namespace karvel
