#pragma once
// A printer stand-in on 127.0.0.1 that runs on its own thread, for code
// under test that blocks the test's thread. It accepts one connection and
// reads it to the end, or drops it after a given number of bytes, or never
// reads at all.

#include <QByteArray>

#include <future>
#include <thread>

class ThreadedSink {
 public:
  enum class Mode { readToEnd, dropAfter, neverRead };

  explicit ThreadedSink(Mode mode = Mode::readToEnd, qint64 dropAfter = 0);
  ~ThreadedSink();
  ThreadedSink(const ThreadedSink&) = delete;
  ThreadedSink& operator=(const ThreadedSink&) = delete;

  quint16 port() const { return port_; }

  // Waits for the connection to end and returns what was read.
  QByteArray received();

 private:
  void run(std::promise<quint16> portPromise);

  Mode mode_;
  qint64 dropAfter_;
  quint16 port_ = 0;
  std::promise<void> release_;
  QByteArray received_;
  std::thread thread_;
};
