#pragma once
// A printer stand-in on 127.0.0.1, on a port of its own choosing, driven by
// the test's event loop. It keeps what every connection sent, in order, and
// can answer, hang up, or stop listening; a connection whose peer ends its
// side is closed, as a printer closes one after the job.

#include <QByteArray>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

class LoopbackPrinter : public QObject {
  Q_OBJECT

 public:
  LoopbackPrinter();

  quint16 port() const { return port_; }
  const QByteArray& received() const { return received_; }
  int connectionCount() const { return connections_; }
  bool hasPeer() const { return peer_ != nullptr; }

  void reply(const QByteArray& bytes);
  void hangUp();
  // Hangs up as soon as this many bytes have arrived.
  void hangUpAfter(qint64 bytes) { hangUpAfter_ = bytes; }
  void stopListening();
  bool listenAgain();

 private:
  void accept();
  void read();

  QTcpServer server_;
  quint16 port_ = 0;
  QTcpSocket* peer_ = nullptr;
  QByteArray received_;
  int connections_ = 0;
  qint64 hangUpAfter_ = -1;
};
