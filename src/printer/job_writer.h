#pragma once
// Feeds print jobs into a connected socket a chunk at a time, as the socket
// drains, so a job of any size neither copies itself into the socket's
// buffer nor holds up the event loop. Jobs queued while one is being
// written follow it in order, as writes to a socket would.

#include <QByteArray>
#include <QObject>

#include <deque>

class QTcpSocket;

namespace karvel {

class JobWriter : public QObject {
  Q_OBJECT

 public:
  explicit JobWriter(QTcpSocket& socket, QObject* parent = nullptr);

  // Starts writing `job` (after any unfinished one) and flushes. An empty
  // job writes nothing and is never reported handed over.
  void enqueue(const QByteArray& job);

  // Forgets every unfinished job; none of them will be reported. Goes with
  // aborting the socket: bytes left in its buffer would otherwise count
  // for the next job.
  void drop();

  bool idle() const { return jobs_.empty(); }

 signals:
  // Every byte of one job has gone to the operating system.
  void jobHandedOver();

 private:
  struct Job {
    QByteArray bytes;
    qint64 queued = 0;     // handed to the socket
    qint64 confirmed = 0;  // reported written by the socket
  };

  void fill();
  void onBytesWritten(qint64 count);

  QTcpSocket& socket_;
  std::deque<Job> jobs_;
};

}  // namespace karvel
