// Renders the window with a few findings for docs/screenshot-checks.png:
//   QT_QPA_PLATFORM=offscreen window_check_screenshot docs/screenshot-checks.png
// The tooltip of the first marker is drawn into the picture where it would
// open, since a tooltip is a window of its own that grab() does not see.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QToolTip>
#include <cstdio>

#include "window/finding_markers.h"
#include "window/main_window.h"
#include "window/preview_feature.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_check_screenshot FILE.png\n");
    return 2;
  }
  karvel::MainWindow window;
  window.open();
  const auto& lines = window.controls().lines;
  lines[12].font->setCurrentText(QStringLiteral("EAN13"));
  lines[12].msg->setText(QStringLiteral("4006381333937"));
  window.form().set_row(12, 520);
  window.form().set_column(12, 700);
  lines[13].font->setCurrentText(QStringLiteral("BMP"));
  lines[14].font->setCurrentText(QStringLiteral("code39"));
  lines[14].msg->setText(QStringLiteral("abc"));
  window.form().set_row(14, 520);
  window.form().set_column(14, 1000);
  QTest::qWait(50);

  QPixmap picture = window.grab();
  QLabel* marker = window.preview().findingMarkers()->marker(12);
  QLabel tip(marker->toolTip());
  tip.setPalette(QToolTip::palette());
  tip.setAutoFillBackground(true);
  tip.setFrameStyle(QFrame::Box | QFrame::Plain);
  tip.setMargin(4);
  tip.adjustSize();
  QPainter painter(&picture);
  const QPoint at = marker->mapTo(&window, QPoint(marker->width() / 2, marker->height() + 6));
  tip.render(&painter, QPoint(at.x() - tip.width() - 12, at.y()));
  painter.end();
  return picture.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
