/*
 * Serves one TCP connection at a time on 127.0.0.1. A new connection hangs up the one before, the
 * bytes read are appended to one buffer, and a peer that ends its side is read to the end and then
 * closed.
 */
#include "loopback_printer.h"

#include <QTcpSocket>

#include <utility>

LoopbackPrinter::LoopbackPrinter() {
  connect(&server_, &QTcpServer::newConnection, this, &LoopbackPrinter::accept);
  server_.listen(QHostAddress::LocalHost, 0);
  // Port 0 lets the system choose; the chosen port is kept so listenAgain reopens on it.
  port_ = server_.serverPort();
}

void LoopbackPrinter::reply(const QByteArray& bytes) {
  if (peer_) peer_->write(bytes);
}

void LoopbackPrinter::hangUp() {
  if (!peer_) return;
  // Taken first: aborting reports the end at once, and may call back here.
  QTcpSocket* peer = std::exchange(peer_, nullptr);
  peer->abort();
  peer->deleteLater();
}

void LoopbackPrinter::stopListening() { server_.close(); }

bool LoopbackPrinter::listenAgain() { return server_.listen(QHostAddress::LocalHost, port_); }

void LoopbackPrinter::accept() {
  while (QTcpSocket* next = server_.nextPendingConnection()) {
    hangUp();
    peer_ = next;
    peer_->setParent(this);
    ++connections_;
    connect(peer_, &QTcpSocket::readyRead, this, &LoopbackPrinter::read);
    QTcpSocket* peer = peer_;
    connect(peer, &QTcpSocket::readChannelFinished, this, [this, peer] {
      // Signals from a socket that has already been replaced are ignored.
      if (peer != peer_) return;
      read();
      if (peer_ == peer) peer->disconnectFromHost();
    });
  }
}

void LoopbackPrinter::read() {
  if (!peer_) return;
  received_ += peer_->readAll();
  // A limit below zero, the starting -1, never hangs up.
  if (hangUpAfter_ >= 0 && received_.size() >= hangUpAfter_) hangUp();
}
