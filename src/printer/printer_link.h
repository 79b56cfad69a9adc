#pragma once
// The window's link to the ticket printer: the raw TCP connection
// `TCPSocket1`, the colour that tells whether the printer is reachable, and
// PRINT over the connection. The window wires its controls to this object;
// nothing here touches a widget, and nothing here waits: connecting and
// writing report back through signals while the event loop runs.

#include <QByteArray>
#include <chrono>
#include <optional>
#include <memory>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include "posix/host_port.h"
#include "pass/address_colour.h"
#include "pass/socket_state.h"
#include "printer/job_sender.h"

namespace karvel {

class PrinterLink : public QObject {
  Q_OBJECT

 public:
  static constexpr quint16 printerPort = posix::default_printer_port;
  static constexpr int connectWaitMs = 3000;
  static inline const QString defaultAddress = QString::fromStdString(posix::printer_host_or_default({}));

  explicit PrinterLink(quint16 port = printerPort, QObject* parent = nullptr);
  ~PrinterLink() override;

  // Starts connecting to the address as typed (the default address when the
  // text is empty; the text itself is left alone) and returns at once.
  // connectionSettled follows when the socket connects, fails, or
  // connectWaitMs pass, whichever comes first.
  void Open_TCP(const QString& ipAddressText);

  // The "connect IP" button: drops the connection and any job still being
  // written (reported failed), requests a repaint, then Open_TCP.
  void connectPressed(const QString& ipAddressText);

  // Closes the socket, as the window does before its first Open_TCP.
  void closeSocket();

  // What the paint pass colours `ip_address` by.
  SocketState socketState() const;

  // PRINT over the connection, after the caller's fresh paint pass.
  // Connected: hides the error label and sends the whole text on that
  // connection, ending it as `karvel send` ends a job (the last byte, a
  // half-close, the printer's close); true when a job is now under way
  // (jobHandedOver, jobFailed or jobNotSent follows), and a fresh
  // connection is opened once it ends. A printer that was reached but has
  // since closed the connection (many close an idle raw connection) gets
  // the job on a new one. Never reached: shows the label and starts a new
  // attempt at the address already set; nothing is sent or kept.
  bool printPressed(const QByteArray& printInfo, std::shared_ptr<const void> owner = {});

  // How long the printer may take to close the connection after a job's
  // last byte (unset: by the job's size) and how long it may take
  // nothing; tests shorten them.
  void setJobTimings(std::optional<std::chrono::milliseconds> waitClose, std::chrono::milliseconds stall);

  // A job is being sent or has not yet been judged.
  bool busy() const { return !sender_.idle(); }

  int lastErrorCode() const { return lastErrorCode_; }

  // "host:port" of the connection PRINT writes to, as the job log names it.
  QString peerText() const;

 signals:
  void repaintRequested();
  // Open_TCP's outcome: colour_connected_now or colour_disconnected.
  void connectionSettled(karvel::Rgb colour);
  // The text for the last socket error; empty once a connection is up.
  void errorTextChanged(const QString& text);
  // The printer's last reply as decimal byte values.
  void statusChanged(const QString& status);
  // "can't connect to ethernet"
  void errorLabelVisible(bool visible);
  // A job was printed: the printer acknowledged every byte and closed the
  // connection after the window's half-close; the window advances the
  // increments on it.
  void jobHandedOver();
  // A job failed, `reason` worded as `karvel send` words it, after the
  // printer acknowledged `acknowledged` of its `total` bytes; `outcome` is
  // its kind. It advances nothing.
  void jobFailed(const QString& reason, qint64 acknowledged, qint64 total, karvel::JobOutcome outcome);
  // No connection could be made for a job: not a byte of it went.
  void jobNotSent(const QString& reason, karvel::JobOutcome outcome);

 private:
  void startConnecting();
  void settle();
  void dropConnection();
  void onConnected();
  void onError(QAbstractSocket::SocketError error);
  void readReplies();
  void jobEnded();
  posix::FileDescriptor takeConnection();
  rawsend::Endpoint endpoint() const;

  QTcpSocket TCPSocket1_;
  JobSender sender_;
  QTimer connectWait_;  // runs while Open_TCP's outcome is open
  QString address_;     // as last set by Open_TCP
  quint16 port_;
  bool connected_ = false;  // between the connected signal and a failure
  // The printer at the address was reached since it was set: a connection
  // it closed since then is opened again for the next job.
  bool reached_ = false;
  bool handingOver_ = false;  // the connection goes to a job: its closing is no error
  bool dropping_ = false;     // jobs given up here open no fresh connection
  int lastErrorCode_ = 0;
};

}  // namespace karvel
