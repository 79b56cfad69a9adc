// The printed view at the printer's dots, on a screen of one device pixel
// per pixel: at 100 % the start-up Code 39 and a QR symbol read back from
// a grab of the window; the zoom holds while the form changes; the copy
// stepper shows the largest job whole and takes a typed copy number; the
// drag readout stays clear of the stepper and follows undo.

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <optional>
#include <string>

#include "symbol_reader.h"
#include "window/copy_stepper.h"
#include "window/field_edit.h"
#include "window/form_history.h"
#include "window/menu_bar.h"
#include "window/printed_view.h"
#include "window/slot_drag.h"
#include "window/ticket_surface.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

// What a scanner reads from a grab of the view, through the tests' one reader.
std::optional<std::string> readSymbol(const QImage& grabbed, ZXing::BarcodeFormat format) {
  const QImage image = grabbed.convertToFormat(QImage::Format_Grayscale8);
  return karvel::render::testing::read_symbol(
      {image.constBits(), image.width(), image.height(), static_cast<int>(image.bytesPerLine())}, format);
}

}  // namespace

class PrintedViewZoomTest : public QObject, WindowFixture {
  Q_OBJECT

 private:

  PrintedView* view() const { return window_->preview().printedView(); }
  CopyStepper* stepper() const { return view()->stepper(); }
  QSpinBox* copyNumber() const { return stepper()->findChild<QSpinBox*>(QStringLiteral("copyNumber")); }
  QImage grabViewport() const { return window_->surface()->grab(view()->viewport()).toImage(); }

  // The surface's pixels of the viewport hold exactly the printer's dots
  // from the pan on, one dot a pixel.
  bool showsDotsOneToOne() const {
    const QImage shown = grabViewport().convertToFormat(QImage::Format_Grayscale8);
    const raster::PageRaster& dots = view()->dots();
    for (int y = 0; y < shown.height() && y + view()->pan().y() < dots.height; ++y) {
      for (int x = 0; x < shown.width() && x + view()->pan().x() < dots.width; ++x) {
        const bool black = dots.black(x + view()->pan().x(), y + view()->pan().y());
        if ((shown.pixelColor(x, y).lightness() < 128) != black) return false;
      }
    }
    return true;
  }

 private slots:
  void init() {
    QVERIFY(startWindow());
    window_->menus()->printedTicket()->setChecked(true);
  }
  void cleanup() { stopWindow(); }

  // At 100 % the symbols scan from the screen's own pixels, panned into view.
  void symbolsScanAtOneDotAPixel() {
    QCOMPARE(window_->surface()->devicePixelRatioF(), 1.0);
    view()->setZoom(1);
    QCOMPARE(view()->zoomChoice()->currentText(), QStringLiteral("100 %"));
    QVERIFY(showsDotsOneToOne());
    // The start-up Code 39 lies low and in the middle: pan to it.
    view()->panTo(QPoint(250, 659));
    QVERIFY(showsDotsOneToOne());
    QCOMPARE(readSymbol(grabViewport(), ZXing::BarcodeFormat::Code39), std::optional<std::string>("12345678"));

    // A QR symbol in slot 12, at row 20, column 700.
    const SlotLine& qr = c().lines[12];
    qr.font->setCurrentText(QStringLiteral("QR4"));
    qr.msg->setText(QStringLiteral("KARVEL 4711"));
    qr.row->setValue(20);
    qr.column->setValue(700);
    QCOMPARE(view()->zoom(), 1);  // the form changed, the zoom held
    view()->panTo(QPoint(660, 0));
    QVERIFY(showsDotsOneToOne());
    QCOMPARE(readSymbol(grabViewport(), ZXing::BarcodeFormat::QRCode), std::optional<std::string>("KARVEL 4711"));
  }

  // Ctrl+wheel steps through the zoom about the pointer, the keyboard too,
  // the wheel alone pans, and every edit keeps both.
  void zoomAndPanHoldAcrossEdits() {
    QCOMPARE(view()->zoom(), 0);
    const QPointF at(200, 100);
    QWheelEvent in(at, window_->surface()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window_->surface(), &in);
    QCOMPARE(view()->zoom(), 1);
    // The dot under the pointer stayed under it: at Fit it was dot 200 / scale.
    QVERIFY(std::abs(view()->pan().x() + 200 - 200 / view()->scale()) <= 1);
    QApplication::sendEvent(window_->surface(), &in);
    QCOMPARE(view()->zoom(), 2);

    const QPoint before = view()->pan();
    QWheelEvent down(at, window_->surface()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window_->surface(), &down);
    QVERIFY(view()->pan().y() > before.y());

    const QPoint kept = view()->pan();
    c().lines[0].msg->setText(QStringLiteral("EDITED"));
    c().copies->setText(QStringLiteral("3"));
    QCOMPARE(view()->zoom(), 2);
    QCOMPARE(view()->pan(), kept);

    QTest::keyClick(c().lines[0].msg, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(view()->zoom(), 1);
    QTest::keyClick(c().lines[0].msg, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(view()->zoom(), 0);
    QCOMPARE(view()->zoomChoice()->currentText(), QStringLiteral("Fit"));
    QTest::keyClick(c().lines[0].msg, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(view()->zoom(), 1);
  }

  // A zoomed ticket is dragged by the hand; at Fit a press still picks a slot.
  void dragPansWhenZoomed() {
    view()->setZoom(2);
    view()->panTo(QPoint(100, 100));
    const QPointF from(300, 200);
    auto mouse = [this](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
      QMouseEvent event(type, at, window_->surface()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(window_->surface(), &event);
    };
    const int row = window_->form().slot(0).row.value();
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, from + QPointF(-40, -20), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, from + QPointF(-40, -20), Qt::NoButton);
    QCOMPARE(view()->pan(), QPoint(120, 110));
    QCOMPARE(window_->form().slot(0).row.value(), row);
  }

  // The largest job's caption shows whole, and a typed number goes there,
  // rendering that copy alone. Enter is the stepper's own: it never reaches
  // the window's default button ("save", which would open Save As).
  void typedCopyNumberJumpsThere() {
    const SlotLine& barcode = c().lines[11];
    barcode.inc->setText(QStringLiteral("1"));
    window_->form().lose_focus(SlotField::inc, 11);
    c().copies->setText(QStringLiteral("100000"));
    QCOMPARE(stepper()->caption(), QStringLiteral("copy 1 of 100000"));
    copyNumber()->setFocus();
    copyNumber()->selectAll();
    QTest::keyClicks(copyNumber(), QStringLiteral("4711"));
    QCOMPARE(stepper()->copy(), 0);  // not before Enter
    QTest::keyClick(copyNumber(), Qt::Key_Return);
    QCOMPARE(stepper()->copy(), 4710);
    QCOMPARE(dialogs_->saveSuggestions, QStringList());
    QTest::keyClick(copyNumber(), Qt::Key_Enter);  // the keypad's
    QCOMPARE(dialogs_->saveSuggestions, QStringList());
    QCOMPARE(stepper()->caption(), QStringLiteral("copy 4711 of 100000"));
    QCOMPARE(copyNumber()->text(), QStringLiteral("copy 4711 of 100000"));
    // Whole: the text fits the box it is drawn in.
    const int needed = copyNumber()->fontMetrics().horizontalAdvance(copyNumber()->text());
    QVERIFY2(needed < copyNumber()->width() - 4, qPrintable(QString::number(needed) + " in " +
                                                            QString::number(copyNumber()->width())));
    view()->setZoom(1);
    view()->panTo(QPoint(250, 659));
    QCOMPARE(readSymbol(grabViewport(), ZXing::BarcodeFormat::Code39),
             std::optional<std::string>(std::to_string(12345678 + 4710)));
  }

  // Copies typed while the view is hidden run no pass; shown again with
  // Ctrl+T, it steps through the copies typed, not the count of the last
  // pass it saw.
  void copiesTypedWhileHiddenAreSteppedThrough() {
    QCOMPARE(stepper()->caption(), QStringLiteral("copy 1 of 1"));
    QTest::keyClick(window_.get(), Qt::Key_T, Qt::ControlModifier);
    QVERIFY(!view()->isShown());
    c().copies->setText(QStringLiteral("6"));
    QTest::keyClick(window_.get(), Qt::Key_T, Qt::ControlModifier);
    QVERIFY(view()->isShown());
    QCOMPARE(stepper()->caption(), QStringLiteral("copy 1 of 6"));
    stepper()->stepOn();
    QCOMPARE(stepper()->caption(), QStringLiteral("copy 2 of 6"));
  }

  // Nothing of the printed view's controls lies over the drag readout or
  // another control; the readout follows undo.
  void readoutClearOfTheStepperAndFollowsUndo() {
    auto* readout = window_->surface()->findChild<QLabel*>(QStringLiteral("position_readout"));
    QVERIFY(readout);
    const QList<QWidget*> ours = {stepper(), view()->zoomChoice(), view()->printerChoice()};
    for (QWidget* widget : ours) {
      QVERIFY2(!widget->geometry().intersects(readout->geometry()), qPrintable(widget->objectName()));
      for (QWidget* other : window_->surface()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == widget || !other->isVisible() || ours.contains(other)) continue;
        QVERIFY2(!widget->geometry().intersects(other->geometry()),
                 qPrintable(widget->objectName() + " over " + other->objectName()));
      }
    }
    QVERIFY(stepper()->width() >= stepper()->sizeHint().width());

    // A drag in the printed view at Fit, then undo: the readout says where
    // the slot is now.
    SlotDrag& drag = *window_->preview().slotDrag();
    const QPointF from = drag.anchorOf(0) + QPointF(4, 4);
    auto mouse = [this](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
      QMouseEvent event(type, at, window_->surface()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(window_->surface(), &event);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, from + QPointF(30, 30), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, from + QPointF(30, 30), Qt::NoButton);
    QVERIFY(readout->text() != QStringLiteral("slot 0: row 10, column 10 dots"));
    QVERIFY(window_->history()->undo());
    QCOMPARE(readout->text(), QStringLiteral("slot 0: row 10, column 10 dots"));
    QVERIFY(window_->history()->redo());
    QCOMPARE(readout->text(), QString("slot 0: row %1, column %2 dots")
                                  .arg(window_->form().slot(0).row.value())
                                  .arg(window_->form().slot(0).column.value()));
  }
};

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "1");
  QApplication app(argc, argv);
  PrintedViewZoomTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "printed_view_zoom_test.moc"
