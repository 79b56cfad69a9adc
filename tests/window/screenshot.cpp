// Renders the start-up window to a PNG (docs/screenshot.png):
//   QT_QPA_PLATFORM=offscreen window_screenshot docs/screenshot.png

#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <cstdio>

#include "window/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_screenshot FILE.png\n");
    return 2;
  }
  karvel::MainWindow window;
  window.open();
  QTest::qWait(50);
  return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
