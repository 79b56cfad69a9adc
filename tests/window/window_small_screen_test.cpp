// The window on a 1280 × 720 screen, smaller than its fixed 1333 × 871
// layout: it opens within the screen's available area, frame and all, its
// content scrolls, and PRINT and the status line are in view; on a screen
// that holds it, it keeps its full size. Runs on two offscreen screens of
// its own, side by side.

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "window/status_line.h"
#include "window/ticket_surface.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

// The part of `control` the scroll area shows, in its viewport.
QRect shownPart(QScrollArea* area, QWidget* control) {
  const QRect inViewport(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
  return inViewport.intersected(area->viewport()->rect());
}

}  // namespace

class WindowSmallScreenTest : public QObject {
  Q_OBJECT

  QScreen* screenOfWidth(int width) const {
    for (QScreen* screen : QGuiApplication::screens()) {
      if (screen->geometry().width() == width) return screen;
    }
    return nullptr;
  }

 private slots:
  void initTestCase() { QCOMPARE(QGuiApplication::screens().size(), 2); }

  void opensWithinASmallScreen() {
    QScreen* small = screenOfWidth(1280);
    QVERIFY(small);
    MainWindow window(nullptr, unusedLoopbackPort());
    useFakeDialogs(window);
    window.move(small->geometry().topLeft() + QPoint(40, 30));
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QCOMPARE(window.screen(), small);
    const QRect available = small->availableGeometry();
    QVERIFY2(available.contains(window.frameGeometry()),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                            .arg(window.frameGeometry().x())
                            .arg(window.frameGeometry().y())
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())));
    auto* area = qobject_cast<QScrollArea*>(window.centralWidget());
    QVERIFY(area);
    QVERIFY(area->horizontalScrollBar()->maximum() > 0);
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    for (QWidget* control : {static_cast<QWidget*>(window.controls().BevelButton1),
                             static_cast<QWidget*>(window.statusLine())}) {
      QCOMPARE(shownPart(area, control).size(), control->size());
    }
    // The controls keep their places on the surface.
    QCOMPARE(window.controls().BevelButton1->geometry(), QRect(1185, 276, 128, 87));
    QCOMPARE(window.surface()->size(), QSize(1333, 871));
    // Sized smaller still, PRINT and the status line come back into view.
    area->horizontalScrollBar()->setValue(0);
    window.resize(900, 600);
    QCoreApplication::processEvents();
    QCOMPARE(shownPart(area, window.controls().BevelButton1).size(), window.controls().BevelButton1->size());
  }

  void keepsItsSizeOnAScreenThatHoldsIt() {
    QScreen* large = screenOfWidth(1920);
    QVERIFY(large);
    MainWindow window(nullptr, unusedLoopbackPort());
    useFakeDialogs(window);
    window.move(large->geometry().topLeft() + QPoint(40, 30));
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QCOMPARE(window.screen(), large);
    QCOMPARE(window.centralWidget()->size(), QSize(1333, 871));
    QCOMPARE(window.frameGeometry().topLeft(), large->geometry().topLeft() + QPoint(40, 30));
  }
};

// Two offscreen screens: 1280 × 720 and, right of it, 1920 × 1200.
int main(int argc, char** argv) {
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("screens.json"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 2;
  file.write(R"({"windowFrameMargins": true, "screens": [
    {"name": "small", "x": 0, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "large", "x": 1280, "y": 0, "width": 1920, "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
  ]})");
  file.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
  QApplication app(argc, argv);
  WindowSmallScreenTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_small_screen_test.moc"
