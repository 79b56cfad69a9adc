/*
 * Serves a loopback TCP listener on a worker thread, so a test whose code blocks its own thread
 * still has a peer. The constructor returns only after the thread has published the chosen port.
 * The thread then takes one connection and reads it, or drops it after a byte count, or holds it
 * until released. `received()` and the destructor set `release_` and join, and the joinable check
 * stops a second set or join.
 */
#include "threaded_sink.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// A long timeout, so that slow machines do not end the wait early.
constexpr int generousMs = 30000;
}

ThreadedSink::ThreadedSink(Mode mode, qint64 dropAfter) : mode_(mode), dropAfter_(dropAfter) {
  std::promise<quint16> portPromise;
  std::future<quint16> portFuture = portPromise.get_future();
  thread_ = std::thread(&ThreadedSink::run, this, std::move(portPromise));
  // Blocks until the worker has bound its port, so `port()` is valid as soon as construction ends.
  port_ = portFuture.get();
}

ThreadedSink::~ThreadedSink() {
  if (thread_.joinable()) {
    release_.set_value();
    thread_.join();
  }
}

QByteArray ThreadedSink::received() {
  if (thread_.joinable()) {
    release_.set_value();
    thread_.join();
  }
  // After the join the worker has finished writing `received_`.
  return received_;
}

void ThreadedSink::run(std::promise<quint16> portPromise) {
  QTcpServer server;
  // Port 0 asks the system for any free port.
  server.listen(QHostAddress::LocalHost, 0);
  portPromise.set_value(server.serverPort());
  // If nobody connects in time, the thread ends and `received()` returns nothing.
  if (!server.waitForNewConnection(generousMs)) return;
  QTcpSocket* peer = server.nextPendingConnection();

  if (mode_ == Mode::neverRead) {
    // Holds the connection open without reading until `received()` or the destructor releases it.
    release_.get_future().wait();
    peer->abort();
    return;
  }
  for (;;) {
    received_ += peer->readAll();
    // With the default `dropAfter` of 0, this aborts on the first pass.
    if (mode_ == Mode::dropAfter && received_.size() >= dropAfter_) {
      peer->abort();
      return;
    }
    // Ends the loop once the peer has disconnected.
    if (peer->state() != QAbstractSocket::ConnectedState) break;
    // A read timeout while still connected also ends the loop.
    if (!peer->waitForReadyRead(generousMs) && peer->state() == QAbstractSocket::ConnectedState) break;
  }
  // Picks up bytes that arrived together with the disconnect.
  received_ += peer->readAll();
}
