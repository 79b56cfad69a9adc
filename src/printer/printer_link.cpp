#include "printer/printer_link.h"

#include "printer/printer_status.h"
#include "printer/socket_errors.h"

namespace karvel {

PrinterLink::PrinterLink(quint16 port, QObject* parent)
    : QObject(parent), TCPSocket1_(this), writer_(TCPSocket1_), port_(port) {
  connectWait_.setSingleShot(true);
  connect(&connectWait_, &QTimer::timeout, this, &PrinterLink::settle);
  connect(&TCPSocket1_, &QTcpSocket::connected, this, &PrinterLink::onConnected);
  connect(&TCPSocket1_, &QTcpSocket::errorOccurred, this, &PrinterLink::onError);
  connect(&TCPSocket1_, &QTcpSocket::readyRead, this, &PrinterLink::readReplies);
  connect(&TCPSocket1_, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
    if (state == QAbstractSocket::UnconnectedState && connectWait_.isActive()) settle();
  });
  connect(&TCPSocket1_, &QTcpSocket::disconnected, this, [this] {
    connected_ = false;
    writer_.drop();
  });
  connect(&writer_, &JobWriter::jobHandedOver, this, &PrinterLink::jobHandedOver);
  connect(&writer_, &JobWriter::jobFailed, this, &PrinterLink::jobFailed);
  // A printer that takes nothing holds the connection to no end: it goes,
  // and the next PRINT connects again.
  connect(&writer_, &JobWriter::printerStalled, this, [this] {
    dropConnection();
    emit repaintRequested();
  });
}

void PrinterLink::setJobTimings(std::optional<std::chrono::milliseconds> settle, std::chrono::milliseconds stall) {
  writer_.setTimings(settle, stall);
}

PrinterLink::~PrinterLink() {
  // The socket outlives the writer; its closing signals must not reach it.
  TCPSocket1_.disconnect();
  TCPSocket1_.abort();
}

void PrinterLink::Open_TCP(const QString& ipAddressText) {
  address_ = ipAddressText.isEmpty() ? defaultAddress : ipAddressText;
  dropConnection();
  writer_.setPeerText(peerText());
  connectWait_.start(connectWaitMs);
  startConnecting();
}

void PrinterLink::connectPressed(const QString& ipAddressText) {
  TCPSocket1_.flush();
  dropConnection();
  emit repaintRequested();
  Open_TCP(ipAddressText);
}

void PrinterLink::closeSocket() { dropConnection(); }

SocketState PrinterLink::socketState() const {
  const bool up = connected_ && TCPSocket1_.state() == QAbstractSocket::ConnectedState;
  return {up, address_.toStdString()};
}

bool PrinterLink::printPressed(const QByteArray& printInfo, std::shared_ptr<const void> owner) {
  if (socketState().connected()) {
    emit errorLabelVisible(false);
    writer_.enqueue(printInfo, std::move(owner));
    return !printInfo.isEmpty();
  }
  emit errorLabelVisible(true);
  // An attempt already under way is left to finish.
  if (TCPSocket1_.state() == QAbstractSocket::UnconnectedState) startConnecting();
  return false;
}

QString PrinterLink::peerText() const {
  const QString port = QString::number(port_);
  return address_.contains(QLatin1Char(':')) ? QStringLiteral("[%1]:%2").arg(address_, port) : address_ + u':' + port;
}

void PrinterLink::startConnecting() {
  connected_ = false;
  TCPSocket1_.connectToHost(address_, port_);
}

// Open_TCP's colour, decided once per attempt.
void PrinterLink::settle() {
  connectWait_.stop();
  TCPSocket1_.flush();
  emit connectionSettled(socketState().connected() ? colour_connected_now : colour_disconnected);
}

void PrinterLink::dropConnection() {
  connectWait_.stop();
  connected_ = false;
  TCPSocket1_.abort();
  writer_.drop();
}

void PrinterLink::onConnected() {
  connected_ = true;
  lastErrorCode_ = 0;
  emit errorTextChanged(QString());
  if (connectWait_.isActive()) settle();
}

void PrinterLink::onError(QAbstractSocket::SocketError error) {
  lastErrorCode_ = socketErrorCode(error, connected_);
  emit errorTextChanged(socketErrorText(lastErrorCode_));
  if (error != QAbstractSocket::TemporaryError && error != QAbstractSocket::OperationError) {
    connected_ = false;
    writer_.drop();  // after the error text: a failed job's report is the last word
  }
  emit repaintRequested();
  readReplies();  // whatever arrived before the failure
}

void PrinterLink::readReplies() {
  const QByteArray reply = TCPSocket1_.readAll();
  if (!reply.isEmpty()) emit statusChanged(Establish_Status(reply));
}

}  // namespace karvel
