// The window and the printer link together: the address colour, PRINT
// over a loopback connection, the error label, the print-dialog route, and
// increments that move on only once a job really left.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "printer/printer_link.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

// Collects everything the one accepted connection sends.
class LoopbackPrinter : public QObject {
 public:
  LoopbackPrinter() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* peer = server_.nextPendingConnection()) {
        peer_ = peer;
        connect(peer, &QTcpSocket::readyRead, this, [this, peer] { received += peer->readAll(); });
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }
  void hangUp() {
    if (peer_) peer_->abort();
    server_.close();
  }
  QByteArray received;

 private:
  QTcpServer server_;
  QTcpSocket* peer_ = nullptr;
};

Rgb textColour(const QLineEdit* field) { return field->palette().color(QPalette::Text).rgb() & 0xFFFFFF; }

}  // namespace

class WindowPrintingTest : public QObject {
  Q_OBJECT

 private slots:
  void startUpConnectsAndThePassTurnsTheAddressTeal() {
    LoopbackPrinter printer;
    MainWindow window(nullptr, printer.port());
    QVERIFY(openAndActivate(window));
    QVERIFY(window.socketState().connected());
    // The start-up defaults' passes ran after Open_TCP's light blue.
    QCOMPARE(textColour(window.controls().ip_address), colour_connected);
  }

  void printSendsTheFreshPrintTextAndAdvancesIncrements() {
    LoopbackPrinter printer;
    MainWindow window(nullptr, printer.port());
    QVERIFY(openAndActivate(window));
    Form& form = window.form();
    form.set_setting(Setting::copies, "3");
    form.set_text(SlotField::msg, 13, "7~");
    form.set_text(SlotField::msg, 14, "500");
    form.set_text(SlotField::inc, 14, "5");
    form.lose_focus(SlotField::inc, 14);

    form.request_repaint();
    const std::string expected = window.lastPaint().print_info;
    window.controls().BevelButton1->click();
    QVERIFY(expected.find("<RC0,0><SD1>7<RC0,0><SD1>500") != std::string::npos);
    QVERIFY(expected.find("<RC0,0><SD1>9<RC0,0><SD1>510") != std::string::npos);
    QTRY_COMPARE_WITH_TIMEOUT(printer.received.size(), static_cast<qsizetype>(expected.size()), 5000);
    QCOMPARE(printer.received, QByteArray::fromStdString(expected));
    QVERIFY(window.controls().error->isHidden());

    // Handed over: the next job continues the run, and the field shows it.
    QTRY_COMPARE(form.slot(14).msg, std::string("510"));
    QCOMPARE(window.controls().lines[14].msg->text(), QStringLiteral("510"));
    QCOMPARE(form.slot(13).msg, std::string("7~"));
  }

  void printWhileDisconnectedShowsTheLabelAndSendsNothing() {
    LoopbackPrinter printer;
    MainWindow window(nullptr, printer.port());
    QVERIFY(openAndActivate(window));
    Form& form = window.form();
    form.set_text(SlotField::msg, 13, "500");
    form.set_text(SlotField::inc, 13, "5");
    form.set_setting(Setting::copies, "2");

    printer.hangUp();
    QTRY_COMPARE(textColour(window.controls().ip_address), colour_disconnected);
    QVERIFY(!window.controls().printer_status->text().isEmpty());
    QCOMPARE(window.controls().ip_address->toolTip(), window.controls().printer_status->text());

    window.controls().BevelButton1->click();
    QVERIFY(window.controls().error->isVisible());
    QTest::qWait(100);
    QVERIFY(printer.received.isEmpty());
    QCOMPARE(form.slot(13).msg, std::string("500"));  // nothing printed, nothing advanced
  }

  void usbPrintsThroughTheDialogAndLeavesTheSocketAlone() {
    LoopbackPrinter printer;
    MainWindow window(nullptr, printer.port());
    QVERIFY(openAndActivate(window));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ticket.pdf"));
    window.printer()->setPrinterChooser([pdf] {
      auto chosen = std::make_unique<QPrinter>();
      chosen->setOutputFormat(QPrinter::PdfFormat);
      chosen->setOutputFileName(pdf);
      return chosen;
    });
    window.controls().usb->click();
    QVERIFY(window.form().usb());

    window.controls().BevelButton1->click();
    QTRY_VERIFY(QFile::exists(pdf));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("%PDF-"));
    QTest::qWait(100);
    QVERIFY(printer.received.isEmpty());
    QVERIFY(window.controls().error->isHidden());
  }

  void connectButtonReconnectsAndShowsLightBlue() {
    LoopbackPrinter printer;
    MainWindow window(nullptr, printer.port());
    QVERIFY(openAndActivate(window));
    const quint16 port = printer.port();
    printer.hangUp();
    QTRY_COMPARE(textColour(window.controls().ip_address), colour_disconnected);

    QTcpServer again;  // the printer is back on its port
    QVERIFY(again.listen(QHostAddress::LocalHost, port));
    window.controls().connect->click();
    QCOMPARE(textColour(window.controls().ip_address), colour_connected_now);
    QVERIFY(window.socketState().connected());
    window.form().request_repaint();
    QCOMPARE(textColour(window.controls().ip_address), colour_connected);
  }
};

QTEST_MAIN(WindowPrintingTest)
#include "window_printing_test.moc"
