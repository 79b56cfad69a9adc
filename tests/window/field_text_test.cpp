// Form bytes through a control's text and back: exact for every byte string.

#include <QRegularExpression>
#include <QTest>

#include "window/field_text.h"

using karvel::fieldText;
using karvel::formBytes;
using karvel::holdsRawBytes;

class FieldTextTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row pairs bytes with their shown text. Valid UTF-8, NUL included, shows as its
  // characters, while each byte outside valid UTF-8 shows as U+E000 plus its value, e.g. 0xFF as
  // U+E0FF. Overlong, surrogate and cut-off sequences are treated as invalid byte by byte.
  void roundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ASCII") << QByteArray("<RC10,20>HELLO") << QStringLiteral("<RC10,20>HELLO");
    QTest::newRow("UTF-8") << QByteArray("\xE2\x82\xAC 5") << QStringLiteral("€ 5");
    QTest::newRow("four-byte character") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("NUL byte") << QByteArray("a\0b", 3) << QString(QStringLiteral("a")) + QChar(0) + u'b';
    QTest::newRow("lone 0xFF") << QByteArray("A\xFF") << QString(QStringLiteral("A")) + QChar(0xE0FF);
    QTest::newRow("lone 0x80") << QByteArray("\x80") << QString(QChar(0xE080));
    QTest::newRow("Latin-1 e acute") << QByteArray("caf\xE9") << QString(QStringLiteral("caf")) + QChar(0xE0E9);
    QTest::newRow("sequence cut at the end") << QByteArray("\xE2\x82") << QString(QChar(0xE0E2)) + QChar(0xE082);
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QString(QChar(0xE0C0)) + QChar(0xE0AF);
    QTest::newRow("surrogate encoded") << QByteArray("\xED\xA0\x80")
                                       << QString(QChar(0xE0ED)) + QChar(0xE0A0) + QChar(0xE080);
    // Bytes that would decode to a character in U+E080–U+E0FF are escaped byte by byte too, so no
    // typed character can be read back as a raw byte; U+E100, just beyond that range, passes as
    // itself.
    QTest::newRow("reserved character typed") << QByteArray("\xEE\x82\x85")
                                              << QString(QChar(0xE0EE)) + QChar(0xE082) + QChar(0xE085);
    QTest::newRow("next to the reserved range") << QByteArray("\xEE\x84\x80") << QString(QChar(0xE100));
    QTest::newRow("mixed") << QByteArray("a\xC3\xA9\xFF" "b\xE2\x82\xAC")
                           << QString(QStringLiteral("a\u00E9")) + QChar(0xE0FF) + QStringLiteral("b€");
  }
  void roundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    // The std::string form is what fieldText takes and what formBytes must give back.
    const std::string value = bytes.toStdString();
    QCOMPARE(fieldText(value), shown);
    QCOMPARE(formBytes(shown), value);
    // holdsRawBytes must be true exactly when the shown text holds a character of the escape
    // range.
    QCOMPARE(holdsRawBytes(shown), shown.contains(QRegularExpression(QStringLiteral("[\\x{E080}-\\x{E0FF}]"))));
  }

  // Every two-byte string, valid or not, comes back as it went in.
  void everyBytepairComesBack() {
    // All 65,536 pairs are checked; QFAIL stops at the first mismatch and names its two byte
    // values in decimal.
    for (int first = 0; first < 256; ++first) {
      for (int second = 0; second < 256; ++second) {
        const std::string value{static_cast<char>(first), static_cast<char>(second)};
        if (formBytes(fieldText(value)) != value) QFAIL(qPrintable(QStringLiteral("%1 %2").arg(first).arg(second)));
      }
    }
  }
};

QTEST_MAIN(FieldTextTest)
#include "field_text_test.moc"
