/*
 * Tests renderPreview, which paints a list of preview texts and rectangles onto a white image of a
 * given size, and installPreviewFontSubstitutions, which maps font family names to other families.
 * Most checks render one item and look only at the pixels that are not white: how many there are,
 * or the box around them. Positions are given a few pixels of slack because glyph shapes depend on
 * the font. QTest runs the object's private slots from main, under the QGuiApplication that the
 * font and image code needs.
 */
#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>
#include <cmath>
#include <limits>

#include "painter/preview_painter.h"

using namespace karvel;

namespace {

// Pixels that are not white.
int inked(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ++count;
    }
  }
  return count;
}

// Grows a box by each pixel that is not white; an image with none gives an empty QRect, which the
// tests check with isEmpty.
QRect inked_bounds(const QImage& image) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != qRgb(255, 255, 255)) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

// Every text test uses the same word, family and size, so only the position, scale and rotation
// differ between them.
PreviewText text_at(double x, double y) {
  PreviewText t;
  t.text = "HELLO";
  t.font = "menlo";
  t.size = 12;
  t.x = x;
  t.y = y;
  return t;
}

}  // namespace

class PreviewPainterTest : public QObject {
  Q_OBJECT

 private slots:
  void emptyListIsWhite() {
    QImage image = renderPreview({}, QSize(40, 30));
    QCOMPARE(image.size(), QSize(40, 30));
    QCOMPARE(inked(image), 0);
  }

  // Each row pairs a requested family, in the letter case given, with the family it must resolve
  // to.
  void fontsMapToFreeLookAlikes_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("lookAlike");
    QTest::newRow("menlo") << "menlo" << "DejaVu Sans Mono";
    QTest::newRow("courier new") << "courier new" << "Liberation Mono";
    QTest::newRow("courier") << "courier" << "Liberation Mono";
    QTest::newRow("comic sans MS") << "comic sans MS" << "Comic Neue";
    QTest::newRow("verdana") << "verdana" << "DejaVu Sans";
  }
  void fontsMapToFreeLookAlikes() {
    QFETCH(QString, family);
    QFETCH(QString, lookAlike);
    installPreviewFontSubstitutions();
    // Checks both the substitution table and the family that Qt resolves a QFont of that name to;
    // the second only matches when the look-alike font is installed.
    QCOMPARE(QFont::substitute(family).toLower(), lookAlike.toLower());
    QCOMPARE(QFontInfo(QFont(family)).family(), lookAlike);
  }

  void textIsDrawnFromItsTopLeftAnchor() {
    QImage image = renderPreview({text_at(20, 10)}, QSize(200, 80));
    QRect ink = inked_bounds(image);
    QVERIFY(!ink.isEmpty());
    // The ink must start at most 3 pixels right of x = 20 and at most 4 below y = 10, and it must
    // end above y = 24, so the given point is the top-left of the text.
    QVERIFY2(ink.left() >= 20 && ink.left() <= 23, qPrintable(QString::number(ink.left())));
    QVERIFY2(ink.top() >= 10 && ink.top() <= 14, qPrintable(QString::number(ink.top())));
    QVERIFY(ink.bottom() < 10 + 14);
  }

  void surfaceScalesMoveTheAnchorAndStretchTheGlyphs() {
    PreviewText plain = text_at(10, 5);
    PreviewText wide = plain;
    wide.scale_x = 2.0;
    wide.scale_y = 3.0;
    QRect a = inked_bounds(renderPreview({plain}, QSize(400, 200)));
    QRect b = inked_bounds(renderPreview({wide}, QSize(400, 200)));
    // With scales 2 and 3, the anchor at (10, 5) moves to about (20, 15), and the ink box is about
    // twice as wide and three times as tall as the unscaled one.
    QVERIFY(b.left() >= 20 && b.left() <= 24);
    QVERIFY(b.top() >= 15 && b.top() <= 24);
    QVERIFY(std::abs(b.width() - 2 * a.width()) <= 3);
    QVERIFY(std::abs(b.height() - 3 * a.height()) <= 4);
  }

  void quarterTurnRotatesAboutTheAnchor() {
    PreviewText t = text_at(100, 20);
    // 1.570795 radians is about a quarter turn.
    t.rotation = 1.570795;  // +90: clockwise, the text runs downwards left of the anchor
    QRect ink = inked_bounds(renderPreview({t}, QSize(200, 200)));
    // The ink is taller than it is wide, lies wholly left of x = 100, and starts no higher than
    // about the anchor's y of 20.
    QVERIFY(ink.height() > ink.width());
    QVERIFY(ink.right() <= 100);
    QVERIFY(ink.top() >= 19);
  }

  void rectangleOutlineWithPenColourAndTransparency() {
    PreviewRect r;
    r.x = 10;
    r.y = 10;
    r.width = 50;
    r.height = 30;
    r.colour = 0xFF0000;
    r.pen_size = 5;
    QImage image = renderPreview({r}, QSize(100, 60));
    // The 5-pixel pen is drawn inside the rectangle's edge: x = 12 lies in it, while x = 8,
    // outside the rectangle, and the centre stay white.
    QCOMPARE(QColor(image.pixel(12, 25)), QColor(Qt::red));  // inside the pen
    QCOMPARE(QColor(image.pixel(35, 25)), QColor(Qt::white));  // the middle stays empty
    QCOMPARE(QColor(image.pixel(8, 25)), QColor(Qt::white));   // the pen stays inside

    r.transparency = 60;
    QColor faded(renderPreview({r}, QSize(100, 60)).pixel(12, 25));
    // At 60 transparency red stays full and green lands near 255 × 0.6 = 153, that is red blended
    // with white at about 60 percent.
    QVERIFY(faded.red() == 255 && faded.green() > 140 && faded.green() < 165);

    r.transparency = 100;
    // At full transparency nothing is drawn at all.
    QCOMPARE(inked(renderPreview({r}, QSize(100, 60))), 0);
  }

  void rectangleIsScaled() {
    PreviewRect r;
    r.x = 5;
    r.y = 5;
    r.width = 10;
    r.height = 10;
    r.pen_size = 1;
    r.scale_x = 2;
    r.scale_y = 3;
    QRect ink = inked_bounds(renderPreview({r}, QSize(100, 100)));
    // Both the origin and the size are scaled: x 5 and width 10 become 10 and 20, so pixels 10 to
    // 29; y 5 and height 10 become 15 and 30, so pixels 15 to 44.
    QVERIFY(std::abs(ink.left() - 10) <= 1 && std::abs(ink.right() - 29) <= 1);
    QVERIFY(std::abs(ink.top() - 15) <= 1 && std::abs(ink.bottom() - 44) <= 1);
  }

  void unusableItemsAreSkipped_data() {
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<double>("scaleY");
    QTest::addColumn<double>("x");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("zero scale x") << 0.0 << 1.0 << 5.0;
    QTest::newRow("zero scale y") << 1.0 << 0.0 << 5.0;
    QTest::newRow("infinite scale") << inf << 1.0 << 5.0;
    QTest::newRow("NaN scale") << 1.0 << nan << 5.0;
    QTest::newRow("infinite coordinate") << 1.0 << 1.0 << inf;
    QTest::newRow("NaN coordinate") << 1.0 << 1.0 << nan;
  }
  // Each row gives a zero, infinite or NaN scale or coordinate to both a text and a rectangle; the
  // image must stay fully white, so neither of them is painted.
  void unusableItemsAreSkipped() {
    QFETCH(double, scaleX);
    QFETCH(double, scaleY);
    QFETCH(double, x);
    PreviewText t = text_at(x, 5);
    t.scale_x = scaleX;
    t.scale_y = scaleY;
    PreviewRect r;
    r.x = x;
    r.width = 20;
    r.height = 20;
    r.scale_x = scaleX;
    r.scale_y = scaleY;
    QCOMPARE(inked(renderPreview({t, r}, QSize(100, 60))), 0);
  }
};

int main(int argc, char** argv) {
  // The QGuiApplication must exist before any font or image is used. qExec runs every private
  // slot, feeding the rows of each _data slot to the test of the same name.
  QGuiApplication app(argc, argv);
  PreviewPainterTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "preview_painter_test.moc"
