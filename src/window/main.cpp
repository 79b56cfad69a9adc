// karvel-viewer: the application `App` with its one window `main`.

#include <QApplication>

#include "window/main_window.h"
#include "window/preview_painter.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setOrganizationName(QStringLiteral("karvel"));  // where QSettings keeps the recent files
  app.setApplicationName(QStringLiteral("karvel viewer"));
  karvel::installPreviewFontSubstitutions();
  karvel::MainWindow window;
  window.open();
  // Closing the window, "E&xit" or the application's close event end the
  // event loop with status 0.
  return app.exec();
}
