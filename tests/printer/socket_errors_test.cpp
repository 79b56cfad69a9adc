/*
 * Checks the printer's socket error helpers against fixed tables. `socketErrorText` turns a
 * numeric code into its message. `socketErrorCode` maps a Qt socket error, plus whether the socket
 * had already connected, onto those codes. `Establish_Status` turns a reply's bytes into a status
 * string. Each `_data` method fills rows that QTest feeds one by one to the test slot of the same
 * name.
 */
#include <QTest>

#include "printer/printer_status.h"
#include "printer/socket_errors.h"

using Error = QAbstractSocket::SocketError;

class SocketErrorsTest : public QObject {
  Q_OBJECT

 private slots:
  void textForEveryCode_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Codes outside the known set, such as 1, -1 and 109, must all yield "Unknown Error".
    QTest::newRow("0 no error") << 0 << "No error occurred.";
    QTest::newRow("22 connection failure") << 22 << "Socket Connection Failure";
    QTest::newRow("100 drivers") << 100 << "There was an error opening and initializing the drivers.";
    QTest::newRow("101 unused") << 101 << "This error code is no longer used.";
    QTest::newRow("102 lost") << 102
                              << "The connection was lost. Probably from the remote side. Try picking the printer again.";
    // The trailing space belongs to the expected text, so trimming the message would fail this
    // row.
    QTest::newRow("103 resolve, trailing blank") << 103 << "Unable to resolve the IP address that was specified. ";
    QTest::newRow("104 unused") << 104 << "This error code is no longer used.";
    QTest::newRow("105 in use, trailing blank") << 105 << "The IP address is currently in use. ";
    QTest::newRow("106 invalid state") << 106 << "This is an invalid socket state error";
    QTest::newRow("107 port, trailing blank") << 107 << "This error means that the port specified is invalid. ";
    QTest::newRow("108 memory") << 108 << "This error indicates that your application has run out of memory.";
    QTest::newRow("109 unknown") << 109 << "Unknown Error";
    QTest::newRow("1 unknown") << 1 << "Unknown Error";
    QTest::newRow("-1 unknown") << -1 << "Unknown Error";
  }
  void textForEveryCode() {
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(karvel::socketErrorText(code), text);
  }

  void codeForSocketError_data() {
    QTest::addColumn<int>("error");
    // The same socket error can map to different codes depending on whether a connection had been
    // made, so each row states that too.
    QTest::addColumn<bool>("wasConnected");
    QTest::addColumn<int>("code");
    // ConnectionRefusedError is 0 in the socket's own numbering: it must not
    // read as "no error".
    QTest::newRow("refused") << int(Error::ConnectionRefusedError) << false << 22;
    QTest::newRow("connect timed out") << int(Error::SocketTimeoutError) << false << 22;
    QTest::newRow("network down while connecting") << int(Error::NetworkError) << false << 22;
    // NetworkError gives 22 while connecting but 102 once connected.
    QTest::newRow("network down while connected") << int(Error::NetworkError) << true << 102;
    QTest::newRow("remote closed") << int(Error::RemoteHostClosedError) << true << 102;
    QTest::newRow("host not found") << int(Error::HostNotFoundError) << false << 103;
    QTest::newRow("access") << int(Error::SocketAccessError) << false << 100;
    QTest::newRow("address in use") << int(Error::AddressInUseError) << false << 105;
    QTest::newRow("unsupported operation") << int(Error::UnsupportedSocketOperationError) << false << 106;
    QTest::newRow("operation in wrong state") << int(Error::OperationError) << true << 106;
    QTest::newRow("out of resources") << int(Error::SocketResourceError) << false << 108;
    // An unknown socket error maps to -1, which the text table reports as "Unknown Error".
    QTest::newRow("unknown") << int(Error::UnknownSocketError) << false << -1;
  }
  void codeForSocketError() {
    QFETCH(int, error);
    QFETCH(bool, wasConnected);
    QFETCH(int, code);
    QCOMPARE(karvel::socketErrorCode(static_cast<Error>(error), wasConnected), code);
  }

  void statusOfReply_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("status");
    // An empty reply must give an empty status, not a separator.
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("one byte") << QByteArray("\x06") << "6";
    // The length argument keeps the NUL byte in the array. Bytes are expected as unsigned decimals
    // separated by spaces, so 0xff reads 255, not -1.
    QTest::newRow("nul and high bytes") << QByteArray("\x06\x00\xff\x80", 4) << "6 0 255 128";
    // Text replies get no special treatment: "OK" becomes the character codes 79 and 75.
    QTest::newRow("text") << QByteArray("OK") << "79 75";
  }
  void statusOfReply() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, status);
    QCOMPARE(karvel::Establish_Status(reply), status);
  }
};

QTEST_GUILESS_MAIN(SocketErrorsTest)
#include "socket_errors_test.moc"
