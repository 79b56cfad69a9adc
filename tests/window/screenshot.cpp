// Renders the start-up window to a PNG (docs/screenshot.png); with
// --printed in the printed view (docs/screenshot-printed.png), with --dark
// in a dark palette (docs/screenshot-dark.png), with --language CODE in
// that language, its File menu open (docs/screenshot-de.png):
//   QT_QPA_PLATFORM=offscreen:configfile=tests/window/screenshot-screen.json \
//     window_screenshot [--printed] [--dark] [--language CODE] FILE.png
// The offscreen platform's own screen (800 × 800) is smaller than the
// window, which then fits itself to it; the configured one holds it whole.

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <cstdio>

#include "window/color_scheme.h"
#include "window/main_window.h"
#include "window/menu_bar.h"
#include "window/ui_language.h"

namespace {

// The window with its File menu drawn open below the menu's title.
QPixmap withFileMenu(karvel::MainWindow& window) {
  QAction* fileAction = window.menus()->actions().at(0);
  QMenu* file = fileAction->menu();
  QMetaObject::invokeMethod(file, "aboutToShow");
  file->adjustSize();
  const QPoint at = window.menus()->mapTo(&window, window.menus()->actionGeometry(fileAction).bottomLeft());
  QPixmap shot = window.grab();
  QPainter painter(&shot);
  painter.drawPixmap(at, file->grab());
  return shot;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList arguments = QCoreApplication::arguments().mid(1);
  const bool printed = arguments.removeAll(QStringLiteral("--printed")) > 0;
  const bool dark = arguments.removeAll(QStringLiteral("--dark")) > 0;
  QString language;
  if (const qsizetype i = arguments.indexOf(QStringLiteral("--language")); i >= 0 && i + 1 < arguments.size()) {
    language = arguments.takeAt(i + 1);
    arguments.removeAt(i);
  }
  if (arguments.size() != 1 || arguments[0].startsWith(QLatin1Char('-'))) {
    std::fprintf(stderr, "usage: window_screenshot [--printed] [--dark] [--language CODE] FILE.png\n");
    return 2;
  }
  if (!language.isEmpty()) karvel::installTranslations(QLocale(language));
  if (dark) karvel::applyColorScheme(karvel::ColorScheme::dark);
  karvel::MainWindow window;
  window.open();
  if (printed) window.menus()->printedTicket()->setChecked(true);
  QTest::qWait(50);
  const QPixmap shot = language.isEmpty() ? window.grab() : withFileMenu(window);
  return shot.save(arguments[0]) ? 0 : 1;
}
