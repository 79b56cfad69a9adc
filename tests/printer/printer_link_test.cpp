/*
 * Drives PrinterLink against local listeners on the test's event loop: one that records bytes and
 * can reply or hang up, and a misbehaving one that never reads, resets, or closes when idle.
 * Opening settles asynchronously on a colour, and the tests watch the link's signals for repaints,
 * error text, the error label, replies and a job's end. A job counts as handed over only after the
 * printer took every byte and closed the connection. Otherwise it fails with a reason and
 * acknowledged and total counts, or is reported as not sent when no connection can be made. The
 * next job goes on a fresh connection.
 */
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "files/graphic_import.h"
#include "form/form.h"
#include "pass/paint_pass.h"
#include "loopback_printer.h"
#include "misbehaving_printer.h"
#include "printer/printer_link.h"

using karvel::PrinterLink;

namespace {

const QString loopback = QStringLiteral("127.0.0.1");
// The upper bound for waits a loaded machine may need; each wait still ends as soon as its
// condition holds.
constexpr int generousMs = 20000;

// The error text shown when an open connection ends from the printer's side.
const QString lostText =
    QStringLiteral("The connection was lost. Probably from the remote side. Try picking the printer again.");

QByteArray patterned(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  // Byte i is (i × 13 + i / 251) mod 256. For example, i = 1 gives 13 and i = 251 gives 192.
  for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 13 + i / 251) & 0xFF);
  return bytes;
}

// The text of the last emission, or empty if the signal never fired.
QString lastText(const QSignalSpy& spy) { return spy.isEmpty() ? QString() : spy.last().at(0).toString(); }

// The colour an attempt settles on; connecting never blocks, so the test waits.
karvel::Rgb settled(PrinterLink& link, const std::function<void()>& start) {
  // The spy is made before start so that a signal emitted during start itself is caught; it waits
  // only if none came.
  QSignalSpy outcome(&link, &PrinterLink::connectionSettled);
  start();
  // On timeout it returns 0xDEADBEEF, which no test compares equal to, so the comparison fails.
  if (outcome.isEmpty() && !outcome.wait(generousMs)) return 0xDEADBEEF;
  return outcome.first().at(0).value<karvel::Rgb>();
}

// How long a printer may take to close the connection after the job's
// last byte: long enough for a loaded machine, short beside the default.
constexpr std::chrono::milliseconds closeWait{5000};
// The first timing is the close wait and the second is the stall limit, as the failure texts with
// 500 ms below show.
void quicken(PrinterLink& link) { link.setJobTimings(closeWait, std::chrono::seconds(30)); }

// The reason, acknowledged bytes and total of the failures reported.
QString reasonOf(const QSignalSpy& failed, int i = 0) { return failed.at(i).at(0).toString(); }
qint64 acknowledgedOf(const QSignalSpy& failed, int i = 0) { return failed.at(i).at(1).toLongLong(); }
qint64 totalOf(const QSignalSpy& failed, int i = 0) { return failed.at(i).at(2).toLongLong(); }

karvel::Rgb openTcp(PrinterLink& link, const QString& address) {
  return settled(link, [&] { link.Open_TCP(address); });
}

}  // namespace

class PrinterLinkTest : public QObject {
  Q_OBJECT

 private slots:
  void openTcpColoursByOutcome() {
    LoopbackPrinter printer;
    PrinterLink link(printer.port());
    quicken(link);
    QCOMPARE(openTcp(link, loopback), karvel::colour_connected_now);
    QVERIFY(link.socketState().connected());
    QCOMPARE(link.socketState().address, std::string("127.0.0.1"));

    QSignalSpy repaints(&link, &PrinterLink::repaintRequested);
    QSignalSpy errors(&link, &PrinterLink::errorTextChanged);
    QTRY_VERIFY(printer.hasPeer());
    // The printer's hang-up is noticed without any send: the link goes disconnected, asks for a
    // repaint, shows lostText and records code 102.
    printer.hangUp();
    QTRY_VERIFY_WITH_TIMEOUT(!link.socketState().connected(), generousMs);
    QVERIFY(repaints.count() >= 1);
    QCOMPARE(lastText(errors), lostText);
    QCOMPARE(link.lastErrorCode(), 102);
  }

  void openTcpOnRefusedPortIsRed() {
    LoopbackPrinter printer;
    printer.stopListening();
    PrinterLink link(printer.port());
    quicken(link);
    QSignalSpy repaints(&link, &PrinterLink::repaintRequested);
    QSignalSpy errors(&link, &PrinterLink::errorTextChanged);
    QCOMPARE(openTcp(link, loopback), karvel::colour_disconnected);
    QVERIFY(!link.socketState().connected());
    // A refused open shows "Socket Connection Failure" and records code 22.
    QTRY_COMPARE(lastText(errors), QStringLiteral("Socket Connection Failure"));
    QVERIFY(repaints.count() >= 1);
    QCOMPARE(link.lastErrorCode(), 22);
  }

  void emptyAddressUsesTheDefault() {
    LoopbackPrinter printer;
    PrinterLink link(printer.port());
    quicken(link);
    QCOMPARE(openTcp(link, QString()), karvel::colour_connected_now);
    // An empty address connects to PrinterLink::defaultAddress.
    QCOMPARE(link.socketState().address, PrinterLink::defaultAddress.toStdString());
  }

  void connectPressedRepaintsClosedThenReconnects() {
    LoopbackPrinter printer;
    PrinterLink link(printer.port());
    quicken(link);
    QCOMPARE(openTcp(link, loopback), karvel::colour_connected_now);
    QTRY_COMPARE(printer.connectionCount(), 1);

    QList<bool> connectedAtRepaint;
    // Records the link's state at each repaint. The first must be disconnected, so pressing
    // connect drops the old connection and repaints before reopening.
    connect(&link, &PrinterLink::repaintRequested, this,
            [&] { connectedAtRepaint << link.socketState().connected(); });
    QCOMPARE(settled(link, [&] { link.connectPressed(loopback); }), karvel::colour_connected_now);
    QVERIFY(!connectedAtRepaint.isEmpty());
    QCOMPARE(connectedAtRepaint.first(), false);
    QTRY_COMPARE(printer.connectionCount(), 2);
  }

  void printSendsExactlyThePrintText_data() {
    QTest::addColumn<QByteArray>("printInfo");
    karvel::Form serial;
    serial.set_setting(karvel::Setting::copies, "2");
    serial.set_text(karvel::SlotField::msg, 0, "100~");
    // The rows are a real two-copy job with a serial, a job with a graphic holding zero and high
    // bytes, and 3 MB of patterned bytes.
    const std::string twoCopies = karvel::paint_pass(serial, {true, "127.0.0.1"}).print_info;
    QTest::newRow("two copies with a serial slot") << QByteArray::fromStdString(twoCopies);

    karvel::Form graphic;
    graphic.set_text(karvel::SlotField::font, 1, "BMP");
    // The explicit length of 13 keeps the zero bytes inside the string.
    karvel::import_graphic(graphic, 1, std::string("BM\x00\x01\xff\x00\x80 image", 13), "/tmp/x.bmp");
    const std::string withGraphic = karvel::paint_pass(graphic, {true, "127.0.0.1"}).print_info;
    QTest::newRow("graphic slot with raw bytes") << QByteArray::fromStdString(withGraphic);

    QTest::newRow("3 MB, every byte value") << patterned(3 * 1024 * 1024);
  }
  void printSendsExactlyThePrintText() {
    QFETCH(QByteArray, printInfo);
    LoopbackPrinter printer;
    PrinterLink link(printer.port());
    quicken(link);
    QCOMPARE(openTcp(link, loopback), karvel::colour_connected_now);
    QSignalSpy label(&link, &PrinterLink::errorLabelVisible);
    QSignalSpy handedOver(&link, &PrinterLink::jobHandedOver);

    link.printPressed(printInfo);
    // Pressing print while connected hides the error label at once.
    QCOMPARE(label.count(), 1);
    QCOMPARE(label.first().at(0).toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(printer.received().size(), printInfo.size(), generousMs);
    QVERIFY(printer.received() == printInfo);
    QTRY_COMPARE(handedOver.count(), 1);
  }

  // The print texts fed to the test above hold what makes them worth
  // sending: two framed copies with the serial advanced, raw file bytes.
  void printTextsFromTheFormAreRealJobs() {
    karvel::Form serial;
    serial.set_setting(karvel::Setting::copies, "2");
    serial.set_text(karvel::SlotField::msg, 0, "100~");
    const QByteArray twoCopies = QByteArray::fromStdString(karvel::paint_pass(serial, {true, "127.0.0.1"}).print_info);
    // Two copies give two "<p>" marks, the second ending the job, and the serial goes from 100 in
    // the first copy to 101 in the second.
    QCOMPARE(twoCopies.count("<p>"), 2);
    QVERIFY(twoCopies.endsWith("<p>"));
    const qsizetype first = twoCopies.indexOf("100");
    QVERIFY(first >= 0);
    QVERIFY(twoCopies.indexOf("101", first) > first);

    karvel::Form graphic;
    graphic.set_text(karvel::SlotField::font, 1, "BMP");
    const std::string file("BM\x00\x01\xff\x00\x80 image", 13);
    karvel::import_graphic(graphic, 1, file, "/tmp/x.bmp");
    const QByteArray withGraphic = QByteArray::fromStdString(karvel::paint_pass(graphic, {true, "127.0.0.1"}).print_info);
    // The graphic goes as "<bmp><G13>" followed by the 13 raw file bytes, so the count matches the
    // file's length.
    QVERIFY(withGraphic.contains(QByteArray("<bmp><G13>") + QByteArray::fromStdString(file)));
  }

  void jobsPressedBackToBackArriveInOrder() {
    LoopbackPrinter printer;
    PrinterLink link(printer.port());
    quicken(link);
    QCOMPARE(openTcp(link, loopback), karvel::colour_connected_now);
    QSignalSpy handedOver(&link, &PrinterLink::jobHandedOver);
    const QByteArray first = patterned(5 * 1024 * 1024);
    const QByteArray second = QByteArray("<RC0,0><F2>SECOND<p>").repeated(1000);
    link.printPressed(first);
    // The second press comes while the first job is still going, and the printer must get the
    // first job and then the second, whole and in that order.
    link.printPressed(second);
    QTRY_COMPARE_WITH_TIMEOUT(printer.received().size(), first.size() + second.size(), generousMs);
    QVERIFY(printer.received() == first + second);
    QTRY_COMPARE(handedOver.count(), 2);
  }

  void printWhileDisconnectedSendsNothingUntilConnected() {
    LoopbackPrinter printer;
    printer.stopListening();
    PrinterLink link(printer.port());
    quicken(link);
    QSignalSpy label(&link, &PrinterLink::errorLabelVisible);
    QSignalSpy errors(&link, &PrinterLink::errorTextChanged);
    QSignalSpy handedOver(&link, &PrinterLink::jobHandedOver);
    QCOMPARE(openTcp(link, loopback), karvel::colour_disconnected);
    QTRY_COMPARE(errors.count(), 1);

    // Pressing print with no connection shows the label and starts a new attempt, which is refused
    // again; the job is not kept.
    link.printPressed("LOST JOB<p>");
    QCOMPARE(label.count(), 1);
    QCOMPARE(label.last().at(0).toBool(), true);
    QTRY_COMPARE(errors.count(), 2);  // the new attempt was refused too

    QVERIFY(printer.listenAgain());
    // The listener is back, but this press still finds no connection: it starts the connect, and
    // its job is lost as well.
    link.printPressed("ALSO LOST<p>");
    QCOMPARE(label.last().at(0).toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(link.socketState().connected(), generousMs);
    QTRY_COMPARE(printer.connectionCount(), 1);

    link.printPressed("SENT<p>");
    QCOMPARE(label.last().at(0).toBool(), false);
    // Only the job pressed after the connection came up arrives.
    QTRY_COMPARE(printer.received(), QByteArray("SENT<p>"));
    QTRY_COMPARE(handedOver.count(), 1);
    QCOMPARE(label.last().at(0).toBool(), false);
  }

  void printerClosingMidJobIsReportedNotHandedOver() {
    LoopbackPrinter printer;
    // The printer hangs up after 512 KiB of a 64 MiB job.
    printer.hangUpAfter(512 * 1024);
    PrinterLink link(printer.port());
    quicken(link);
    QCOMPARE(openTcp(link, loopback), karvel::colour_connected_now);
    QSignalSpy handedOver(&link, &PrinterLink::jobHandedOver);
    QSignalSpy repaints(&link, &PrinterLink::repaintRequested);
    QSignalSpy failed(&link, &PrinterLink::jobFailed);
    link.printPressed(patterned(64 * 1024 * 1024));
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, generousMs);
    // The reason names the printer, less than the total was acknowledged, and a repaint is asked
    // for.
    QVERIFY2(reasonOf(failed).startsWith(QStringLiteral("the printer ")), qPrintable(reasonOf(failed)));
    QVERIFY(acknowledgedOf(failed) < totalOf(failed));
    QVERIFY(repaints.count() >= 1);
    // A short wait shows that no late handover follows the failure.
    QTest::qWait(100);
    QCOMPARE(handedOver.count(), 0);
  }

  // Bytes in the system's buffers are not a printed ticket: a job counts
  // only once the printer acknowledged its last byte.
  void jobThePrinterNeverReadsIsNeverHandedOver() {
    using karvel::test::MisbehavingPrinter;
    MisbehavingPrinter printer({MisbehavingPrinter::Behaviour::never_read, 0, {}, 4096, {}});
    PrinterLink link(printer.port());
    quicken(link);
    QCOMPARE(openTcp(link, loopback), karvel::colour_connected_now);
    QSignalSpy handedOver(&link, &PrinterLink::jobHandedOver);
    QSignalSpy failed(&link, &PrinterLink::jobFailed);
    const qint64 size = 1024 * 1024;
    QVERIFY(link.printPressed(patterned(size)));
    // After 300 ms the job is neither handed over nor ended, and busy() stays true while it is
    // open.
    QTest::qWait(300);
    QCOMPARE(handedOver.count(), 0);
    QVERIFY(link.busy());

    printer.received();  // it goes away with the job unread
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, generousMs);
    QVERIFY(acknowledgedOf(failed) < size);
    QCOMPARE(totalOf(failed), size);
    QCOMPARE(handedOver.count(), 0);
    // Once the job fails, the link is idle again.
    QVERIFY(!link.busy());
  }

  void printerResettingAfterAHundredBytesFailsTheJob() {
    using karvel::test::MisbehavingPrinter;
    // The printer resets after reading 100 bytes of a 20 KiB job.
    MisbehavingPrinter printer({MisbehavingPrinter::Behaviour::reset_after, 100, {}, 4096, {}});
    PrinterLink link(printer.port());
    quicken(link);
    QCOMPARE(openTcp(link, loopback), karvel::colour_connected_now);
    QSignalSpy handedOver(&link, &PrinterLink::jobHandedOver);
    QSignalSpy failed(&link, &PrinterLink::jobFailed);
    QVERIFY(link.printPressed(patterned(20 * 1024)));
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, generousMs);
    QVERIFY(acknowledgedOf(failed) < 20 * 1024);
    // It read 100 bytes: some were acknowledged, though the acks of the
    // last ones it read may die with its reset.
    QVERIFY2(acknowledgedOf(failed) > 0, qPrintable(reasonOf(failed)));
    QCOMPARE(totalOf(failed), 20 * 1024);
    QCOMPARE(reasonOf(failed), QStringLiteral("the printer reset the connection after acknowledging %1 of 20480 bytes; "
                                              "it may have printed part of the job")
                                   .arg(acknowledgedOf(failed)));
    QCOMPARE(handedOver.count(), 0);
  }

  // A small job is acknowledged whole from the printer's buffer before it
  // resets: only the settle time tells it from a printed one.
  void aResetAfterEveryByteWasAcknowledgedStillFailsTheJob_data() {
    QTest::addColumn<qint64>("size");
    QTest::newRow("1.7 KB, taken into the printer's buffer whole") << qint64{1700};
    // The second row is too large to be taken whole before the reset.
    QTest::newRow("2.9 MB, mostly never taken") << qint64{2887504};
  }
  void aResetAfterEveryByteWasAcknowledgedStillFailsTheJob() {
    QFETCH(qint64, size);
    using karvel::test::MisbehavingPrinter;
    MisbehavingPrinter printer({MisbehavingPrinter::Behaviour::reset_after, 100, {}, 0, {}});
    // Without quicken the default close wait applies.
    PrinterLink link(printer.port());  // the default settle time: 2 s and more
    QCOMPARE(openTcp(link, loopback), karvel::colour_connected_now);
    QSignalSpy handedOver(&link, &PrinterLink::jobHandedOver);
    QSignalSpy failed(&link, &PrinterLink::jobFailed);
    QVERIFY(link.printPressed(patterned(size)));
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, generousMs);
    QVERIFY2(acknowledgedOf(failed) > 0, qPrintable(reasonOf(failed)));
    QVERIFY(acknowledgedOf(failed) <= size);
    QCOMPARE(reasonOf(failed), QStringLiteral("the printer reset the connection after acknowledging %1 of %2 bytes; "
                                              "it may have printed part of the job")
                                   .arg(acknowledgedOf(failed))
                                   .arg(size));
    QTest::qWait(50);
    QCOMPARE(handedOver.count(), 0);
  }

  // Nothing read for the stall time: the job fails as `karvel send` fails
  // it, and the connection goes.
  void aPrinterThatTakesNothingIsGivenUp() {
    using karvel::test::MisbehavingPrinter;
    MisbehavingPrinter printer({MisbehavingPrinter::Behaviour::never_read, 0, {}, 4096, {}});
    PrinterLink link(printer.port());
    // A stall limit of 500 ms.
    link.setJobTimings(closeWait, std::chrono::milliseconds(500));
    QCOMPARE(openTcp(link, loopback), karvel::colour_connected_now);
    QSignalSpy failed(&link, &PrinterLink::jobFailed);
    QVERIFY(link.printPressed(patterned(4 * 1024 * 1024)));
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, generousMs);
    // The stall message names the printer's address and port, the limit, and the bytes
    // acknowledged out of 4194304, the 4 MiB total.
    QCOMPARE(reasonOf(failed), QStringLiteral("the printer at 127.0.0.1:%1 took no data for 500 ms after acknowledging "
                                              "%2 of 4194304 bytes; it may have printed part of the job")
                                   .arg(printer.port())
                                   .arg(acknowledgedOf(failed)));
    QVERIFY(!link.busy());
  }

  // The job goes on the connection the window holds, ends as `karvel send`
  // ends one (half-close, the printer's close), and a fresh connection is
  // opened for the next.
  void aJobEndsWithThePrintersCloseAndTheNextConnectsAfresh() {
    LoopbackPrinter printer;
    PrinterLink link(printer.port());
    quicken(link);
    QCOMPARE(openTcp(link, loopback), karvel::colour_connected_now);
    QTRY_COMPARE(printer.connectionCount(), 1);
    QSignalSpy handedOver(&link, &PrinterLink::jobHandedOver);
    QVERIFY(link.printPressed("FIRST<p>"));
    QTRY_COMPARE_WITH_TIMEOUT(handedOver.count(), 1, generousMs);
    QCOMPARE(printer.received(), QByteArray("FIRST<p>"));
    // After the handover the printer sees a second connection, and the link is connected again
    // without being asked.
    QTRY_COMPARE(printer.connectionCount(), 2);
    QTRY_VERIFY(link.socketState().connected());
    QVERIFY(link.printPressed("SECOND<p>"));
    QTRY_COMPARE_WITH_TIMEOUT(handedOver.count(), 2, generousMs);
    QCOMPARE(printer.received(), QByteArray("FIRST<p>SECOND<p>"));
  }

  // Many printers close a raw connection left idle. The job then goes on a
  // new one instead of failing as not connected, and counts once the
  // printer closed after taking it.
  void aPrinterThatClosedAnIdleConnectionGetsTheJobOnANewOne() {
    using karvel::test::MisbehavingPrinter;
    MisbehavingPrinter printer(
        {MisbehavingPrinter::Behaviour::close_when_idle, 0, std::chrono::milliseconds(300), 0, {}});
    PrinterLink link(printer.port());
    quicken(link);
    QSignalSpy errors(&link, &PrinterLink::errorTextChanged);
    QCOMPARE(openTcp(link, loopback), karvel::colour_connected_now);
    // The printer closes the idle connection after 300 ms, and the link shows the lost text as for
    // any hang-up.
    QTRY_VERIFY_WITH_TIMEOUT(!link.socketState().connected(), generousMs);
    QCOMPARE(lastText(errors), lostText);
    QSignalSpy label(&link, &PrinterLink::errorLabelVisible);
    QSignalSpy handedOver(&link, &PrinterLink::jobHandedOver);
    QSignalSpy failed(&link, &PrinterLink::jobFailed);
    const QByteArray job = QByteArray("<RC0,0><F2>IDLE<p>").repeated(90);
    QVERIFY(link.printPressed(job));
    // The press hides the label and opens a connection for the job.
    QCOMPARE(label.last().at(0).toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(handedOver.count(), 1, generousMs);
    QCOMPARE(failed.count(), 0);
    // received() gives a std::string for this printer.
    QCOMPARE(QByteArray::fromStdString(printer.received()), job);
  }

  // Bytes the printer's buffers took prove nothing: a printer that never
  // closes is not seen to have printed, and nothing advances.
  void aPrinterThatTakesASmallJobButNeverClosesIsNotConfirmed() {
    using karvel::test::MisbehavingPrinter;
    MisbehavingPrinter printer({MisbehavingPrinter::Behaviour::never_read, 0, {}, 0, {}});
    PrinterLink link(printer.port());
    link.setJobTimings(std::chrono::milliseconds(500), std::chrono::seconds(30));
    QCOMPARE(openTcp(link, loopback), karvel::colour_connected_now);
    QSignalSpy handedOver(&link, &PrinterLink::jobHandedOver);
    QSignalSpy failed(&link, &PrinterLink::jobFailed);
    QVERIFY(link.printPressed(QByteArray(1623, 'x')));
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, generousMs);
    // All 1623 bytes are acknowledged from the printer's buffers, yet with no close within the 500
    // ms close wait the job fails.
    QCOMPARE(reasonOf(failed), QStringLiteral("the printer took all 1623 bytes but did not close the connection "
                                              "within 500 ms; it may not have read the job"));
    QCOMPARE(acknowledgedOf(failed), 1623);
    QCOMPARE(handedOver.count(), 0);
  }

  // A printer reached before that cannot be reached for the job: not a
  // byte goes, the label shows, and the job says why.
  void aPrinterGoneSinceItWasReachedFailsTheJobAsNotSent() {
    auto printer = std::make_unique<LoopbackPrinter>();
    PrinterLink link(printer->port());
    quicken(link);
    QCOMPARE(openTcp(link, loopback), karvel::colour_connected_now);
    QTRY_VERIFY(printer->hasPeer());
    // Stops listening before hanging up, so the reconnect for the job is refused.
    printer->stopListening();
    printer->hangUp();
    QTRY_VERIFY_WITH_TIMEOUT(!link.socketState().connected(), generousMs);
    QSignalSpy notSent(&link, &PrinterLink::jobNotSent);
    QSignalSpy label(&link, &PrinterLink::errorLabelVisible);
    QVERIFY(link.printPressed("GONE<p>"));
    QTRY_COMPARE_WITH_TIMEOUT(notSent.count(), 1, generousMs);
    // The not-sent message is the refusal with address and port, and the label is shown.
    QCOMPARE(notSent.first().at(0).toString(),
             QStringLiteral("connection refused by 127.0.0.1:%1").arg(printer->port()));
    QCOMPARE(label.last().at(0).toBool(), true);
  }

  // A connection coming up clears the label a PRINT without one showed.
  void theLabelGoesOnceAConnectionComesUp() {
    LoopbackPrinter printer;
    printer.stopListening();
    PrinterLink link(printer.port());
    quicken(link);
    QCOMPARE(openTcp(link, loopback), karvel::colour_disconnected);
    QSignalSpy label(&link, &PrinterLink::errorLabelVisible);
    // printPressed returns false here, where no connection was ever made. Links that were
    // connected before accept the job and try a new connection.
    QVERIFY(!link.printPressed("LOST<p>"));
    QCOMPARE(label.last().at(0).toBool(), true);
    QVERIFY(printer.listenAgain());
    QCOMPARE(openTcp(link, loopback), karvel::colour_connected_now);
    // Opening a connection hides the label.
    QCOMPARE(label.last().at(0).toBool(), false);
  }

  void repliesAreReadAndShown() {
    LoopbackPrinter printer;
    PrinterLink link(printer.port());
    quicken(link);
    QCOMPARE(openTcp(link, loopback), karvel::colour_connected_now);
    QSignalSpy status(&link, &PrinterLink::statusChanged);
    QTRY_VERIFY(printer.hasPeer());
    // The length of 2 keeps the zero byte. Replies are shown as decimal byte values separated by
    // spaces, so bytes 6 and 0 read "6 0", and 0x15 reads "21".
    printer.reply(QByteArray("\x06\x00", 2));
    QTRY_COMPARE(lastText(status), QStringLiteral("6 0"));
    printer.reply("\x15");
    QTRY_COMPARE(lastText(status), QStringLiteral("21"));
  }

  void hundredMegabyteJobKeepsTheEventLoopRunning() {
    LoopbackPrinter printer;
    PrinterLink link(printer.port());
    quicken(link);
    QCOMPARE(openTcp(link, loopback), karvel::colour_connected_now);
    QSignalSpy handedOver(&link, &PrinterLink::jobHandedOver);
    const QByteArray job = patterned(100 * 1024 * 1024);

    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    // A zero-interval timer ticks on each turn of the event loop.
    ticker.start(0);
    link.printPressed(job);
    // Ticks are counted from the moment printPressed returns, so only turns during the transfer
    // count. More than 10 shows that writing did not block the loop.
    const int ticksAtReturn = ticks;
    // Allows up to 120 s for 100 MiB.
    QTRY_COMPARE_WITH_TIMEOUT(printer.received().size(), job.size(), 120000);
    ticker.stop();
    QVERIFY(printer.received() == job);
    QTRY_COMPARE(handedOver.count(), 1);
    QVERIFY2(ticks - ticksAtReturn > 10, "the event loop ran while the job was being written");
  }
};

QTEST_MAIN(PrinterLinkTest)
#include "printer_link_test.moc"
