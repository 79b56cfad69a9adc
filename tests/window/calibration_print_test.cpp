// "Print Calibration Ticket" in the window: the calibration ticket at the
// form's size goes to the window's printer through PRINT's path, byte for
// byte what `karvel` makes of it, and the form stays as it was.

#include <QAction>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "calibration/printer_offset.h"
#include "cli_process.h"
#include "files/settings_file.h"
#include "printer/printer_link.h"
#include "window/status_line.h"
#include "window_test_support.h"

namespace karvel::testing {
namespace {

// Collects everything the connections it accepts send.
class LoopbackPrinter : public QObject {
 public:
  LoopbackPrinter() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* peer = server_.nextPendingConnection()) {
        connect(peer, &QTcpSocket::readyRead, this, [this, peer] { received += peer->readAll(); });
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }
  QByteArray received;

 private:
  QTcpServer server_;
};

}  // namespace

class CalibrationPrintTest : public QObject {
  Q_OBJECT

 private slots:
  // A printer with an offset on record: the calibration ticket is sent as
  // placed, as `karvel send --calibration-ticket` sends it, since it is
  // what the offset is read off.
  void theCalibrationTicketGoesAsTheCommandLineMakesIt() {
    LoopbackPrinter printer;
    MainWindow window(nullptr, printer.port());
    window.printing().printer()->setJobTimings(std::chrono::seconds(5), std::chrono::seconds(30));
    QVERIFY(openAndActivate(window));
    QVERIFY(QTest::qWaitFor([&] { return window.printing().socketState().connected(); }, 10000));
    Form& form = window.form();
    form.set_setting(Setting::tlength, "4.0");
    form.lose_focus(Setting::tlength);
    form.request_repaint();
    const std::string key = "127.0.0.1:" + std::to_string(printer.port());
    QVERIFY(calibration::store_offset(key, {6, -4}));

    test::TempDir dir;
    const std::string layout = dir.file("form.txt");
    test::write_bytes(layout, settings_text(form));
    const test::CliRun cli = test::run_karvel({"job", "--calibration-ticket", "--layout", layout});
    QCOMPARE(cli.exit_status, 0);
    QVERIFY(cli.out.find("CROSS AT COLUMN 100, ROW 100") != std::string::npos);

    const std::string settingsBefore = settings_text(form);
    const std::string codeBefore = window.preview().ticketCode();
    QAction* action = window.menus()->findChild<QAction*>(QStringLiteral("PrintCalibrationTicket"));
    QVERIFY(action);
    action->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(printer.received.size(), static_cast<qsizetype>(cli.out.size()), 10000);
    QCOMPARE(printer.received, QByteArray::fromStdString(cli.out));

    // Its end on the status line with its job number, as PRINT's.
    const QRegularExpression printed(QStringLiteral("^printed 1 ticket, [0-9,]+ bytes, job [0-9]+$"));
    QTRY_VERIFY2(printed.match(window.controls().printer_status->text()).hasMatch(),
                 qPrintable(window.controls().printer_status->text()));
    // The form as it was.
    QCOMPARE(settings_text(form), settingsBefore);
    QCOMPARE(window.preview().ticketCode(), codeBefore);
    QVERIFY(calibration::store_offset(key, {0, 0}));
  }
};

}  // namespace karvel::testing

QTEST_MAIN(karvel::testing::CalibrationPrintTest)
#include "calibration_print_test.moc"
