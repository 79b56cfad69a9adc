/*
 * Sends jobs with sendJob to a local listener that runs on another thread, and checks the outcome
 * it reports: bytes written, the message text, and whether every byte arrived in order. The
 * failure cases cover a refused port, a listener that drops the connection after a megabyte, and
 * one that never reads, which trips the stall time passed as the last argument.
 */
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

#include "printer/job_sender.h"
#include "threaded_sink.h"

using karvel::sendJob;

namespace {

// Every byte value, repeated, in an order that a swapped or dropped chunk
// would break.
QByteArray everyByteValue(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  // Byte i is (i × 7 + i / 256) mod 256. For example, i = 1 gives 7 and i = 256 gives 1, so each
  // 256-byte block is offset from the one before.
  for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return bytes;
}

quint16 closedPort() {
  // Listens on a port the system chooses and then closes it, so a connection to that port is
  // refused.
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  const quint16 port = server.serverPort();
  server.close();
  return port;
}

}  // namespace

class JobSenderTest : public QObject {
  Q_OBJECT

 private slots:
  void deliversEveryByte_data() {
    QTest::addColumn<QByteArray>("job");
    QTest::newRow("empty job") << QByteArray();
    QTest::newRow("one ticket") << QByteArray("<RC10,10><F2><HW1,1>TEST<p>");
    QTest::newRow("text with nul and high bytes") << QByteArray("<bmp><G4>\x00\xff\x80\x01<p>", 16);
    // An odd size just past 12 MB.
    QTest::newRow("12 MB, every byte value") << everyByteValue(12 * 1024 * 1024 + 3);
  }
  void deliversEveryByte() {
    QFETCH(QByteArray, job);
    ThreadedSink sink;
    const karvel::SendOutcome outcome = sendJob(job, QStringLiteral("127.0.0.1"), sink.port());
    QVERIFY2(outcome.ok, qPrintable(outcome.message));
    QCOMPARE(outcome.bytesWritten, job.size());
    // The success message gives the byte count and the address with its port.
    QCOMPARE(outcome.message, QStringLiteral("sent %1 bytes to 127.0.0.1:%2").arg(job.size()).arg(sink.port()));
    const QByteArray received = sink.received();
    QCOMPARE(received.size(), job.size());
    QVERIFY(received == job);
  }

  void refusedPortFails() {
    const quint16 port = closedPort();
    const karvel::SendOutcome outcome = sendJob("<p>", QStringLiteral("127.0.0.1"), port);
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.message, QStringLiteral("connection refused by 127.0.0.1:%1").arg(port));
    QCOMPARE(outcome.bytesWritten, 0);
  }

  void connectionLostMidJobFails() {
    const QByteArray job = everyByteValue(64 * 1024 * 1024);
    ThreadedSink sink(ThreadedSink::Mode::dropAfter, 1024 * 1024);
    const karvel::SendOutcome outcome = sendJob(job, QStringLiteral("127.0.0.1"), sink.port());
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.message.startsWith(QStringLiteral("connection lost after ")), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(QStringLiteral(" of %1 bytes").arg(job.size())), qPrintable(outcome.message));
    QVERIFY(outcome.bytesWritten < job.size());
    // The listener cannot have taken more than sendJob reports writing.
    QVERIFY(sink.received().size() <= outcome.bytesWritten);
  }

  void printerThatStopsReadingFails() {
    const QByteArray job = everyByteValue(64 * 1024 * 1024);
    ThreadedSink sink(ThreadedSink::Mode::neverRead);
    // The stall limit here is 300 ms, which the message repeats.
    const karvel::SendOutcome outcome = sendJob(job, QStringLiteral("127.0.0.1"), sink.port(), 3000, 300);
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.message.contains(QStringLiteral("took no data for 300 ms")), qPrintable(outcome.message));
    QVERIFY(outcome.bytesWritten < job.size());
  }
};

QTEST_GUILESS_MAIN(JobSenderTest)
#include "job_sender_test.moc"
