// Renders the start-up window to a PNG (docs/screenshot.png), or with
// --printed the same window in the printed view (docs/screenshot-printed.png):
//   QT_QPA_PLATFORM=offscreen window_screenshot [--printed] FILE.png

#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <cstdio>
#include <cstring>

#include "window/main_window.h"
#include "window/menu_bar.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool printed = argc == 3 && std::strcmp(argv[1], "--printed") == 0;
  if (argc != 2 && !printed) {
    std::fprintf(stderr, "usage: window_screenshot [--printed] FILE.png\n");
    return 2;
  }
  karvel::MainWindow window;
  window.open();
  if (printed) window.menus()->printedTicket()->setChecked(true);
  QTest::qWait(50);
  return window.grab().save(QString::fromLocal8Bit(argv[argc - 1])) ? 0 : 1;
}
