// The window and the printer link together: the address colour, PRINT
// over a loopback connection, the error label, the print-dialog route, and
// increments that move on only once a job really left.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QRegularExpression>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "files/graphic_import.h"
#include "pass/paint_pass.h"
#include <algorithm>

#include "calibration/printer_offset.h"
#include "misbehaving_printer.h"
#include "window/preview_feature.h"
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

// Opens the window and waits for its printer connection, which now comes
// up in the background.
bool openConnected(MainWindow& window) {
  // A job counts once the connection stayed up this long after its last byte.
  window.printing().printer()->setJobTimings(std::chrono::seconds(5), std::chrono::seconds(30));
  if (!openAndActivate(window)) return false;
  return QTest::qWaitFor([&] { return window.printing().socketState().connected(); }, 10000);
}

// A loopback port that never answers: its listener's accept queue is full
// and nobody accepts, so further connection attempts hang unanswered.
class SilentPort {
 public:
  SilentPort() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 0);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    for (int& filler : fillers_) {
      filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    QTest::qWait(50);  // the fillers' handshakes complete; the queue is full
  }
  ~SilentPort() {
    for (int filler : fillers_) ::close(filler);
    ::close(listener_);
  }
  quint16 port() const { return port_; }

 private:
  int listener_ = -1;
  int fillers_[3] = {-1, -1, -1};
  quint16 port_ = 0;
};

// A form whose BMP slot makes each copy about a megabyte, with slot 14
// counting 500 by 5 over three copies.
struct SerialJob {
  QTemporaryDir dir;
  void apply(Form& form) {
    form.set_setting(Setting::copies, "3");
    form.set_text(SlotField::font, 13, "BMP");
    std::string bmp = "BM";
    bmp.resize(1024 * 1024, 'x');
    import_graphic(form, 13, bmp, dir.filePath(QStringLiteral("big.bmp")).toStdString());
    form.set_text(SlotField::msg, 14, "500");
    form.set_text(SlotField::inc, 14, "5");
    form.lose_focus(SlotField::inc, 14);
  }
};

QByteArray jobFrom(Form form) {  // a copy: the pass may not touch the window's form
  return QByteArray::fromStdString(paint_pass(form, {true, "127.0.0.1"}).print_info);
}

}  // namespace

class WindowPrintingTest : public QObject {
  Q_OBJECT

 private slots:
  void startUpConnectsAndThePassTurnsTheAddressTeal() {
    LoopbackPrinter printer;
    MainWindow window(nullptr, printer.port());
    QVERIFY(openAndActivate(window));
    // The connection settles after the start-up defaults' passes: light
    // blue, then teal at the next pass.
    QTRY_VERIFY(window.printing().socketState().connected());
    QTRY_COMPARE(textColour(window.controls().ip_address), colour_connected_now);
    window.form().request_repaint();
    QCOMPARE(textColour(window.controls().ip_address), colour_connected);
  }

  // PRINT to a calibrated printer sends the form with every position moved
  // by its offset, and only that; the code pane stays the form's. An offset
  // that would push a slot off the ticket sends nothing.
  void printMovesTheJobByThePrintersOffset() {
    LoopbackPrinter printer;
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    Form& form = window.form();
    for (int s = 0; s < Form::slot_count; ++s) {
      form.set_row(s, std::clamp(form.slot(s).row.value(), 30, form.slot(s).row.maximum() - 30));
      form.set_column(s, std::clamp(form.slot(s).column.value(), 30, form.slot(s).column.maximum() - 30));
    }
    form.request_repaint();
    Form moved = form;
    moved.on_change({});
    moved.on_repaint_request({});
    for (int s = 0; s < Form::encoded_slot_count; ++s) {
      moved.set_row(s, moved.slot(s).row.value() - 4);
      moved.set_column(s, moved.slot(s).column.value() + 6);
    }
    const std::string expected = paint_pass(moved, window.printing().socketState()).print_info;
    QVERIFY(expected != window.printing().wholePrintText().print_info);
    const std::string code = window.preview().ticketCode();
    const std::string key = "127.0.0.1:" + std::to_string(printer.port());
    QVERIFY(calibration::store_offset(key, {6, -4}));

    window.controls().BevelButton1->click();
    QTRY_COMPARE_WITH_TIMEOUT(printer.received.size(), static_cast<qsizetype>(expected.size()), 5000);
    QCOMPARE(printer.received, QByteArray::fromStdString(expected));
    QCOMPARE(window.preview().ticketCode(), code);

    QVERIFY(calibration::store_offset(key, {-2000, 0}));
    printer.received.clear();
    window.controls().BevelButton1->click();
    QTRY_VERIFY(window.controls().printer_status->text().contains(QStringLiteral("nothing sent")));
    QVERIFY(window.controls().printer_status->text().contains(QStringLiteral("lies before the ticket's left edge")));
    QTest::qWait(200);
    QVERIFY(printer.received.isEmpty());
    QVERIFY(calibration::store_offset(key, {0, 0}));
  }

  void printSendsTheFreshPrintTextAndAdvancesIncrements() {
    LoopbackPrinter printer;
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    Form& form = window.form();
    form.set_setting(Setting::copies, "3");
    form.set_text(SlotField::msg, 13, "7~");
    form.set_text(SlotField::msg, 14, "500");
    form.set_text(SlotField::inc, 14, "5");
    form.lose_focus(SlotField::inc, 14);

    form.request_repaint();
    const std::string expected = window.printing().wholePrintText().print_info;
    window.controls().BevelButton1->click();
    QVERIFY(expected.find("<RC0,0><SD1>7<RC0,0><SD1>500") != std::string::npos);
    QVERIFY(expected.find("<RC0,0><SD1>9<RC0,0><SD1>510") != std::string::npos);
    QTRY_COMPARE_WITH_TIMEOUT(printer.received.size(), static_cast<qsizetype>(expected.size()), 5000);
    QCOMPARE(printer.received, QByteArray::fromStdString(expected));
    QVERIFY(window.controls().error->isHidden());

    // Handed over: the field holds the next number to print, one step past
    // the last copy's 510, so the next job continues the run.
    QTRY_COMPARE(form.slot(14).msg, std::string("515"));
    QCOMPARE(window.controls().lines[14].msg->text(), QStringLiteral("515"));
    QCOMPARE(form.slot(13).msg, std::string("7~"));
    // And the status line says so, with the job's number in the log.
    const QRegularExpression printed(QStringLiteral("^printed 3 tickets, ([0-9,]+) bytes, job [0-9]+$"));
    const QRegularExpressionMatch said = printed.match(window.controls().printer_status->text());
    QVERIFY2(said.hasMatch(), qPrintable(window.controls().printer_status->text()));
    QCOMPARE(said.captured(1), QLocale(QLocale::English).toString(static_cast<qlonglong>(expected.size())));
  }

  void printWhileDisconnectedShowsTheLabelAndSendsNothing() {
    LoopbackPrinter printer;
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    Form& form = window.form();
    form.set_text(SlotField::msg, 13, "500");
    form.set_text(SlotField::inc, 13, "5");
    form.set_setting(Setting::copies, "2");

    const quint16 port = printer.port();
    printer.hangUp();
    QTRY_COMPARE(textColour(window.controls().ip_address), colour_disconnected);
    QVERIFY(!window.controls().printer_status->text().isEmpty());
    QCOMPARE(window.controls().ip_address->toolTip(), window.controls().printer_status->text());

    // The printer was reached before: PRINT tries a new connection, and
    // only its refusal fails the job.
    window.controls().BevelButton1->click();
    QTRY_VERIFY(window.controls().error->isVisible());
    QTRY_COMPARE(window.controls().printer_status->text(),
                 QStringLiteral("job not sent: connection refused by 127.0.0.1:%1").arg(port));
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
    window.printing().setPrinterChooser([pdf] {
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
    QVERIFY(openConnected(window));
    const quint16 port = printer.port();
    printer.hangUp();
    QTRY_COMPARE(textColour(window.controls().ip_address), colour_disconnected);

    QTcpServer again;  // the printer is back on its port
    QVERIFY(again.listen(QHostAddress::LocalHost, port));
    window.controls().connect->click();
    QTRY_COMPARE(textColour(window.controls().ip_address), colour_connected_now);
    QVERIFY(window.printing().socketState().connected());
    window.form().request_repaint();
    QCOMPARE(textColour(window.controls().ip_address), colour_connected);
  }

  void usbCancelledPrintsNothingAndAdvancesNothing() {
    MainWindow window(nullptr, unusedLoopbackPort());
    QVERIFY(openAndActivate(window));
    int dialogs = 0;
    window.printing().setPrinterChooser([&] {
      ++dialogs;
      return std::unique_ptr<QPrinter>();
    });
    window.form().set_setting(Setting::copies, "2");
    window.form().set_text(SlotField::msg, 13, "500");
    window.form().set_text(SlotField::inc, 13, "5");
    window.controls().usb->click();
    window.controls().BevelButton1->click();
    QCOMPARE(dialogs, 1);
    QCOMPARE(window.form().slot(13).msg, std::string("500"));
    QVERIFY(window.controls().error->isHidden());
  }

  // Two presses while the first job drains print what two presses a
  // minute apart print: 500/505/510, then 515/520/525.
  void pressesDuringAJobPrintEachNumberOnce() {
    using karvel::test::MisbehavingPrinter;
    MisbehavingPrinter printer(
        {MisbehavingPrinter::Behaviour::read_in_bursts, 256 * 1024, std::chrono::milliseconds(20), 8192, {}});
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    SerialJob serial;
    serial.apply(window.form());
    Form apart = window.form();
    const QByteArray first = jobFrom(apart);
    apart.set_text(SlotField::msg, 14, "515");
    const QByteArray second = jobFrom(apart);
    QVERIFY(first.contains("<SD1>505<RC0,0>") && first.contains("<SD1>510<RC0,0>"));
    QVERIFY(second.contains("<SD1>515<RC0,0>") && second.contains("<SD1>525<RC0,0>"));
    QVERIFY(!second.contains("<SD1>510<RC0,0>"));

    window.controls().BevelButton1->click();
    window.controls().BevelButton1->click();
    QCOMPARE(window.form().slot(14).msg, std::string("500"));  // nothing taken yet
    QTRY_COMPARE_WITH_TIMEOUT(window.form().slot(14).msg, std::string("530"), 30000);
    QCOMPARE(window.controls().lines[14].msg->text(), QStringLiteral("530"));
    window.printing().printer()->closeSocket();
    const std::string received = printer.received();
    QCOMPARE(static_cast<qsizetype>(received.size()), first.size() + second.size());
    QVERIFY(QByteArray::fromStdString(received) == first + second);
  }

  void aJobAdvancesByTheCopiesItWasBuiltWith() {
    using karvel::test::MisbehavingPrinter;
    MisbehavingPrinter printer(
        {MisbehavingPrinter::Behaviour::read_in_bursts, 256 * 1024, std::chrono::milliseconds(20), 8192, {}});
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    SerialJob serial;
    serial.apply(window.form());
    window.controls().BevelButton1->click();
    window.controls().copies->setText(QStringLiteral("2"));  // before the bytes drain
    QTRY_COMPARE_WITH_TIMEOUT(window.form().slot(14).msg, std::string("515"), 30000);
    QTest::qWait(100);
    QCOMPARE(window.form().slot(14).msg, std::string("515"));
  }

  void aJobCutOffByThePrinterAdvancesNothing() {
    using karvel::test::MisbehavingPrinter;
    MisbehavingPrinter printer({MisbehavingPrinter::Behaviour::reset_after, 100, {}, 4096, {}});
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    SerialJob serial;
    serial.apply(window.form());
    const qsizetype size = jobFrom(window.form()).size();
    window.controls().BevelButton1->click();
    QTRY_VERIFY2_WITH_TIMEOUT(window.controls().printer_status->text().startsWith(
                                  QStringLiteral("the printer reset the connection after acknowledging ")),
                              qPrintable(window.controls().printer_status->text()), 10000);
    QVERIFY2(window.controls().printer_status->text().contains(QStringLiteral(" of %1 bytes").arg(size)),
             qPrintable(window.controls().printer_status->text()));
    QCOMPARE(window.form().slot(14).msg, std::string("500"));
  }

  // Start-up writes its form and shows its preview before the connection
  // settles; what the operator types meanwhile stays.
  void typingWhileTheConnectionIsPendingIsKept() {
    SilentPort silent;
    MainWindow window(nullptr, silent.port());
    QTimer::singleShot(0, &window, [&] { window.controls().lines[0].msg->setText(QStringLiteral("TYPED")); });
    window.open();
    QVERIFY(!window.preview().ticketCode().empty());
    QCOMPARE(window.form().slot(11).msg, std::string("12345678"));
    QTRY_COMPARE(window.form().slot(0).msg, std::string("TYPED"));
    QTest::qWait(100);
    QCOMPARE(window.form().slot(0).msg, std::string("TYPED"));
    QVERIFY(!window.printing().socketState().connected());
  }

  // Closing the window while the printer does not answer ends the
  // application's event loop, as closing it does at any other time.
  void closingDuringAConnectionAttemptEndsTheApplication() {
    SilentPort silent;
    auto* window = new MainWindow(nullptr, silent.port());
    window->setAttribute(Qt::WA_DeleteOnClose);
    QTimer::singleShot(0, window, &QWidget::close);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    watchdog.start(10000);
    window->open();
    QCOMPARE(QCoreApplication::exec(), 0);
  }
};

QTEST_MAIN(WindowPrintingTest)
#include "window_printing_test.moc"
