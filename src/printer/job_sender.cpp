#include "printer/job_sender.h"

#include <QTcpSocket>

#include <algorithm>

namespace karvel {
namespace {

// The socket's own buffer is kept small: a 100 MB job is not copied into it
// all at once.
constexpr qint64 chunkSize = 1 << 20;

QString endpoint(const QString& host, quint16 port) { return QStringLiteral("%1:%2").arg(host).arg(port); }

QString connectFailure(const QTcpSocket& socket, const QString& host, quint16 port, int timeoutMs) {
  switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
      return QStringLiteral("connection refused by %1").arg(endpoint(host, port));
    case QAbstractSocket::HostNotFoundError:
      return QStringLiteral("host not found: %1").arg(host);
    case QAbstractSocket::SocketTimeoutError:
      return QStringLiteral("no connection to %1 within %2 ms").arg(endpoint(host, port)).arg(timeoutMs);
    default:
      return QStringLiteral("cannot connect to %1: %2").arg(endpoint(host, port), socket.errorString());
  }
}

}  // namespace

SendOutcome sendJob(const QByteArray& job, const QString& host, quint16 port, int connectTimeoutMs,
                    int stallTimeoutMs) {
  QTcpSocket socket;
  socket.connectToHost(host, port);
  if (!socket.waitForConnected(connectTimeoutMs)) {
    return {false, connectFailure(socket, host, port, connectTimeoutMs), 0};
  }

  const qint64 total = job.size();
  qint64 queued = 0;  // handed to the socket; the OS has taken queued - bytesToWrite()
  auto accepted = [&] { return queued - socket.bytesToWrite(); };
  auto lost = [&](const QString& why) {
    const qint64 done = accepted();
    socket.abort();
    return SendOutcome{false,
                       QStringLiteral("connection lost after %1 of %2 bytes (%3)").arg(done).arg(total).arg(why),
                       done};
  };

  while (queued < total || socket.bytesToWrite() > 0) {
    if (queued < total && socket.bytesToWrite() < chunkSize) {
      const qint64 n = std::min(chunkSize, total - queued);
      const qint64 w = socket.write(job.constData() + queued, n);
      if (w < 0) return lost(socket.errorString());
      queued += w;
      continue;
    }
    if (!socket.waitForBytesWritten(stallTimeoutMs)) {
      if (socket.state() != QAbstractSocket::ConnectedState ||
          socket.error() != QAbstractSocket::SocketTimeoutError) {
        return lost(socket.errorString());
      }
      const qint64 done = accepted();
      socket.abort();
      return {false,
              QStringLiteral("printer at %1 took no data for %2 ms after %3 of %4 bytes")
                  .arg(endpoint(host, port))
                  .arg(stallTimeoutMs)
                  .arg(done)
                  .arg(total),
              done};
    }
  }

  socket.disconnectFromHost();
  if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(connectTimeoutMs);
  return {true, QStringLiteral("sent %1 bytes to %2").arg(total).arg(endpoint(host, port)), total};
}

}  // namespace karvel
