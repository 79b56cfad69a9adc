#include "printer/printer_link.h"

#include <QEventLoop>
#include <QTimer>

#include "printer/printer_status.h"
#include "printer/socket_errors.h"

namespace karvel {

PrinterLink::PrinterLink(quint16 port, QObject* parent)
    : QObject(parent), TCPSocket1_(this), writer_(TCPSocket1_), port_(port) {
  connect(&TCPSocket1_, &QTcpSocket::connected, this, &PrinterLink::onConnected);
  connect(&TCPSocket1_, &QTcpSocket::errorOccurred, this, &PrinterLink::onError);
  connect(&TCPSocket1_, &QTcpSocket::readyRead, this, &PrinterLink::readReplies);
  connect(&TCPSocket1_, &QTcpSocket::disconnected, this, [this] {
    connected_ = false;
    writer_.drop();
  });
  connect(&writer_, &JobWriter::jobHandedOver, this, &PrinterLink::jobHandedOver);
}

PrinterLink::~PrinterLink() {
  // The socket outlives the writer; its closing signals must not reach it.
  TCPSocket1_.disconnect();
  TCPSocket1_.abort();
}

Rgb PrinterLink::Open_TCP(const QString& ipAddressText) {
  address_ = ipAddressText.isEmpty() ? defaultAddress : ipAddressText;
  dropConnection();
  startConnecting();
  waitForConnection();
  TCPSocket1_.flush();
  return socketState().connected() ? colour_connected_now : colour_disconnected;
}

Rgb PrinterLink::connectPressed(const QString& ipAddressText) {
  TCPSocket1_.flush();
  dropConnection();
  emit repaintRequested();
  return Open_TCP(ipAddressText);
}

void PrinterLink::closeSocket() { dropConnection(); }

SocketState PrinterLink::socketState() const {
  const bool up = connected_ && TCPSocket1_.state() == QAbstractSocket::ConnectedState;
  return {up, address_.toStdString()};
}

void PrinterLink::printPressed(const QByteArray& printInfo, bool usb) {
  if (usb) {
    printOnPage(printInfo);
    return;
  }
  if (socketState().connected()) {
    emit errorLabelVisible(false);
    writer_.enqueue(printInfo);
    return;
  }
  emit errorLabelVisible(true);
  // An attempt already under way is left to finish.
  if (TCPSocket1_.state() == QAbstractSocket::UnconnectedState) startConnecting();
}

void PrinterLink::startConnecting() {
  connected_ = false;
  TCPSocket1_.connectToHost(address_, port_);
}

void PrinterLink::waitForConnection() {
  auto settled = [this] {
    const auto state = TCPSocket1_.state();
    return state == QAbstractSocket::ConnectedState || state == QAbstractSocket::UnconnectedState;
  };
  if (settled()) return;
  // A local loop rather than a blocking wait, so the window keeps painting.
  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(&TCPSocket1_, &QAbstractSocket::stateChanged, &loop, [&] {
    if (settled()) loop.quit();
  });
  timeout.start(connectWaitMs);
  loop.exec();
}

void PrinterLink::dropConnection() {
  writer_.drop();
  connected_ = false;
  TCPSocket1_.abort();
}

void PrinterLink::onConnected() {
  connected_ = true;
  lastErrorCode_ = 0;
  emit errorTextChanged(QString());
}

void PrinterLink::onError(QAbstractSocket::SocketError error) {
  lastErrorCode_ = socketErrorCode(error, connected_);
  if (error != QAbstractSocket::TemporaryError && error != QAbstractSocket::OperationError) {
    connected_ = false;
    writer_.drop();
  }
  emit errorTextChanged(socketErrorText(lastErrorCode_));
  emit repaintRequested();
  readReplies();  // whatever arrived before the failure
}

void PrinterLink::readReplies() {
  const QByteArray reply = TCPSocket1_.readAll();
  if (!reply.isEmpty()) emit statusChanged(Establish_Status(reply));
}

void PrinterLink::printOnPage(const QByteArray& printInfo) {
  std::unique_ptr<QPrinter> printer = chooser_ ? chooser_() : chooseSystemPrinter();
  if (!printer) return;
  if (drawTextPage(*printer, printInfo) && !printInfo.isEmpty()) emit jobHandedOver();
}

}  // namespace karvel
