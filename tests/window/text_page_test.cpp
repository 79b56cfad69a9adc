/*
 * Checks that drawTextPage paints its byte text as one unwrapped line starting at the page's
 * top-left corner, and that empty text leaves the page blank. Both are judged from which image
 * rows hold a dark pixel, measured against the height of one line in the page's default painter
 * font.
 */
#include <QImage>
#include <QPainter>
#include <QTest>

#include "window/text_page.h"

namespace {

// Rows of the image that hold any dark pixel.
QList<int> inkedRows(const QImage& image) {
  QList<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // A gray value under 128 counts as ink; the break stops the scan at the first such pixel, so
      // each row is listed once and the rows come in increasing order.
      if (qGray(image.pixel(x, y)) < 128) {
        rows << y;
        break;
      }
    }
  }
  return rows;
}

}  // namespace

class TextPageTest : public QObject {
  Q_OBJECT

 private slots:
  void drawsOneUnwrappedLineAtTheTopLeft() {
    QImage page(300, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    // Far wider than the page: must stay one line, cut at the right edge.
    const QByteArray text = QByteArray("<RC10,10><F2><HW1,1>WIDE TICKET LINE ").repeated(20) + "<p>";
    QVERIFY(karvel::drawTextPage(page, text));

    const QList<int> rows = inkedRows(page);
    QVERIFY(!rows.isEmpty());
    // The line height comes from a painter's default font on this same page, so any inked row past
    // it would mean a second, wrapped line.
    const qreal lineHeight = QFontMetricsF(QPainter(&page).font(), &page).height();
    QVERIFY2(rows.first() < lineHeight, "the line starts at the top of the page");
    QVERIFY2(rows.last() <= lineHeight, "nothing wraps onto a second line");

    bool inkNearLeftEdge = false;
    for (int y : rows) {
      // Only the first four columns of each inked row are searched, so text that starts further in
      // fails the check.
      for (int x = 0; x < 4; ++x) inkNearLeftEdge = inkNearLeftEdge || qGray(page.pixel(x, y)) < 128;
    }
    QVERIFY2(inkNearLeftEdge, "the line starts at the left edge");
  }

  void emptyTextDrawsNothing() {
    QImage page(100, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QVERIFY(karvel::drawTextPage(page, QByteArray()));
    QVERIFY(inkedRows(page).isEmpty());
  }
};

QTEST_MAIN(TextPageTest)
#include "text_page_test.moc"
