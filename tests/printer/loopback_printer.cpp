#include "loopback_printer.h"

#include <QTcpSocket>

LoopbackPrinter::LoopbackPrinter() {
  connect(&server_, &QTcpServer::newConnection, this, &LoopbackPrinter::accept);
  server_.listen(QHostAddress::LocalHost, 0);
  port_ = server_.serverPort();
}

void LoopbackPrinter::reply(const QByteArray& bytes) {
  if (peer_) peer_->write(bytes);
}

void LoopbackPrinter::hangUp() {
  if (!peer_) return;
  peer_->abort();
  peer_->deleteLater();
  peer_ = nullptr;
}

void LoopbackPrinter::stopListening() { server_.close(); }

bool LoopbackPrinter::listenAgain() { return server_.listen(QHostAddress::LocalHost, port_); }

void LoopbackPrinter::accept() {
  while (QTcpSocket* next = server_.nextPendingConnection()) {
    hangUp();
    peer_ = next;
    peer_->setParent(this);
    received_.clear();
    ++connections_;
    connect(peer_, &QTcpSocket::readyRead, this, &LoopbackPrinter::read);
  }
}

void LoopbackPrinter::read() {
  if (!peer_) return;
  received_ += peer_->readAll();
  if (hangUpAfter_ >= 0 && received_.size() >= hangUpAfter_) hangUp();
}
