#include "printer/printer_link.h"

#include <fcntl.h>

#include "printer/printer_status.h"
#include "printer/socket_errors.h"
#include "rawsend/tcp_progress.h"

namespace karvel {

PrinterLink::PrinterLink(quint16 port, QObject* parent) : QObject(parent), TCPSocket1_(this), port_(port) {
  connectWait_.setSingleShot(true);
  connect(&connectWait_, &QTimer::timeout, this, &PrinterLink::settle);
  connect(&TCPSocket1_, &QTcpSocket::connected, this, &PrinterLink::onConnected);
  connect(&TCPSocket1_, &QTcpSocket::errorOccurred, this, &PrinterLink::onError);
  connect(&TCPSocket1_, &QTcpSocket::readyRead, this, &PrinterLink::readReplies);
  connect(&TCPSocket1_, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
    if (state == QAbstractSocket::UnconnectedState && connectWait_.isActive()) settle();
  });
  connect(&TCPSocket1_, &QTcpSocket::disconnected, this, [this] { connected_ = false; });
  connect(&sender_, &JobSender::jobHandedOver, this, [this](qint64, const QByteArray& replies) {
    if (!replies.isEmpty()) emit statusChanged(Establish_Status(replies));
    emit jobHandedOver();
    jobEnded();
  });
  connect(&sender_, &JobSender::jobFailed, this,
          [this](const QString& reason, qint64 acknowledged, qint64 total, const QByteArray& replies,
                 JobOutcome outcome) {
            if (!replies.isEmpty()) emit statusChanged(Establish_Status(replies));
            emit jobFailed(reason, acknowledged, total, outcome);
            jobEnded();
          });
  connect(&sender_, &JobSender::jobNotSent, this, [this](const QString& reason, JobOutcome outcome) {
    // The printer cannot be reached now: PRINT's label says so, as when
    // it finds no connection.
    // That attempt was PRINT's new attempt: no other follows at once, so
    // the reason stays the last word.
    reached_ = false;
    emit errorLabelVisible(true);
    emit jobNotSent(reason, outcome);
    emit repaintRequested();
  });
}

void PrinterLink::setJobTimings(std::optional<std::chrono::milliseconds> waitClose, std::chrono::milliseconds stall) {
  sender_.setTimings(waitClose, stall);
}

PrinterLink::~PrinterLink() {
  // The socket and the sender outlive nothing that listens to them.
  TCPSocket1_.disconnect();
  sender_.disconnect();
  TCPSocket1_.abort();
}

void PrinterLink::Open_TCP(const QString& ipAddressText) {
  address_ = QString::fromStdString(posix::printer_host_or_default(ipAddressText.toStdString()));
  reached_ = false;
  dropConnection();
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

// A job on its way holds a connection of its own: the printer counts as
// reachable until the job says otherwise.
SocketState PrinterLink::socketState() const {
  const bool up = (connected_ && TCPSocket1_.state() == QAbstractSocket::ConnectedState) || !sender_.idle();
  return {up, address_.toStdString()};
}

bool PrinterLink::printPressed(const QByteArray& printInfo, std::shared_ptr<const void> owner) {
  const bool connectedNow = connected_ && TCPSocket1_.state() == QAbstractSocket::ConnectedState;
  if (connectedNow || reached_ || !sender_.idle()) {
    emit errorLabelVisible(false);
    if (printInfo.isEmpty()) return false;
    posix::FileDescriptor connection;
    if (connectedNow && sender_.idle()) connection = takeConnection();
    sender_.enqueue(printInfo, std::move(owner), std::move(connection), endpoint());
    return true;
  }
  emit errorLabelVisible(true);
  // An attempt already under way is left to finish.
  if (TCPSocket1_.state() == QAbstractSocket::UnconnectedState) startConnecting();
  return false;
}

// The open connection moves to the job: a second descriptor keeps it, and
// the socket lets go of its own without a word to the printer. One the
// printer has half closed meanwhile is no use; the job connects afresh.
posix::FileDescriptor PrinterLink::takeConnection() {
  readReplies();
  posix::FileDescriptor connection(::fcntl(static_cast<int>(TCPSocket1_.socketDescriptor()), F_DUPFD_CLOEXEC, 0));
  if (connection.valid()) {
    const std::optional<rawsend::TcpProgress> state = rawsend::tcp_progress(connection.get());
    if (state && state->end != rawsend::PeerEnd::open) connection = posix::FileDescriptor();
  }
  handingOver_ = true;
  connected_ = false;
  TCPSocket1_.abort();
  handingOver_ = false;
  return connection;
}

// Once the last job ended, a fresh connection shows whether the printer
// can still be reached and is ready for the next one.
void PrinterLink::jobEnded() {
  emit repaintRequested();
  if (dropping_ || !sender_.idle() || TCPSocket1_.state() != QAbstractSocket::UnconnectedState) return;
  connectWait_.start(connectWaitMs);
  startConnecting();
}

rawsend::Endpoint PrinterLink::endpoint() const { return {address_.toStdString(), port_}; }

QString PrinterLink::peerText() const { return QString::fromStdString(rawsend::endpoint_text(endpoint())); }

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

// Drops the connection and gives up any job on its way where it stands
// (reported failed).
void PrinterLink::dropConnection() {
  connectWait_.stop();
  connected_ = false;
  handingOver_ = true;
  TCPSocket1_.abort();
  handingOver_ = false;
  dropping_ = true;
  sender_.dropAll();
  dropping_ = false;
}

void PrinterLink::onConnected() {
  connected_ = true;
  reached_ = true;
  lastErrorCode_ = 0;
  emit errorTextChanged(QString());
  emit errorLabelVisible(false);
  if (connectWait_.isActive()) settle();
}

void PrinterLink::onError(QAbstractSocket::SocketError error) {
  if (handingOver_) return;
  lastErrorCode_ = socketErrorCode(error, connected_);
  emit errorTextChanged(socketErrorText(lastErrorCode_));
  if (error != QAbstractSocket::TemporaryError && error != QAbstractSocket::OperationError) {
    // A printer that closed a connection it had accepted is still there;
    // one that refused or never answered is not.
    if (!connected_) reached_ = false;
    connected_ = false;
  }
  emit repaintRequested();
  readReplies();  // whatever arrived before the failure
}

void PrinterLink::readReplies() {
  if (!TCPSocket1_.isOpen()) return;
  const QByteArray reply = TCPSocket1_.readAll();
  if (!reply.isEmpty()) emit statusChanged(Establish_Status(reply));
}

}  // namespace karvel
