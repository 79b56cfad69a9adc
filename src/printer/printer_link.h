#pragma once
// The window's link to the ticket printer: the raw TCP connection
// `TCPSocket1`, the colour that tells whether the printer is reachable, and
// the PRINT button's two routes (the connection, or the system's print
// dialog when `usb` is ticked). The window wires its controls to this
// object; nothing here touches a widget.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>

#include "pass/address_colour.h"
#include "pass/socket_state.h"
#include "printer/job_writer.h"
#include "printer/text_page.h"

namespace karvel {

class PrinterLink : public QObject {
  Q_OBJECT

 public:
  static constexpr quint16 printerPort = 9100;
  static constexpr int connectWaitMs = 3000;
  static inline const QString defaultAddress = QStringLiteral("127.0.0.1");

  explicit PrinterLink(quint16 port = printerPort, QObject* parent = nullptr);
  ~PrinterLink() override;

  // Connects to the address as typed (the default address when the text is
  // empty; the text itself is left alone) and waits, with the event loop
  // running, until the socket connects, fails or connectWaitMs pass.
  // Returns the colour for `ip_address`: colour_connected_now or
  // colour_disconnected.
  Rgb Open_TCP(const QString& ipAddressText);

  // The "connect IP" button: drops the connection and any job still being
  // written, requests a repaint, then Open_TCP.
  Rgb connectPressed(const QString& ipAddressText);

  // Closes the socket, as the window does before its first Open_TCP.
  void closeSocket();

  // What the paint pass colours `ip_address` by.
  SocketState socketState() const;

  // PRINT, after the caller's fresh paint pass. Connected: hides the error
  // label and sends the whole text. Not connected: shows the label and
  // starts a new attempt at the address already set; nothing is sent or
  // kept. With `usb`: the print dialog and one page, the socket untouched.
  void printPressed(const QByteArray& printInfo, bool usb);

  // Replaces the print dialog, for tests and headless use.
  void setPrinterChooser(PrinterChooser chooser) { chooser_ = std::move(chooser); }

  int lastErrorCode() const { return lastErrorCode_; }

 signals:
  void repaintRequested();
  // The text for the last socket error; empty once a connection is up.
  void errorTextChanged(const QString& text);
  // The printer's last reply as decimal byte values.
  void statusChanged(const QString& status);
  // "can't connect to ethernet"
  void errorLabelVisible(bool visible);
  // A job really reached the printer (all bytes taken by the system, or a
  // page produced); the window advances the increments on it.
  void jobHandedOver();

 private:
  void startConnecting();
  void waitForConnection();
  void dropConnection();
  void onConnected();
  void onError(QAbstractSocket::SocketError error);
  void readReplies();
  void printOnPage(const QByteArray& printInfo);

  QTcpSocket TCPSocket1_;
  JobWriter writer_;
  QString address_;  // as last set by Open_TCP
  quint16 port_;
  bool connected_ = false;  // between the connected signal and a failure
  int lastErrorCode_ = 0;
  PrinterChooser chooser_;
};

}  // namespace karvel
