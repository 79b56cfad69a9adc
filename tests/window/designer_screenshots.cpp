// Renders the window's designer comforts for the docs:
//   QT_QPA_PLATFORM=offscreen designer_screenshots docs/
// writes screenshot-drag.png (a slot dragged in the preview) and
// screenshot-file-menu.png (the File menu with its recent files).

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "files/settings_file.h"
#include "window/form_files.h"
#include "window/main_window.h"
#include "window/preview_feature.h"
#include "window/menu_bar.h"
#include "painter/preview_painter.h"
#include "window/slot_drag.h"
#include "window/ticket_surface.h"

using namespace karvel;

namespace {

// Delivers a synthetic mouse event straight to the surface, synchronously; the button is always
// the left one, and held says which buttons are down.
void mouse(QWidget* surface, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
  QMouseEvent event(type, at, surface->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(surface, &event);
}

// Presses a few pixels inside slot 3's anchor and moves twice without releasing, so the grab
// catches the drag while it is still in progress.
bool dragShot(const QString& path) {
  QTemporaryDir state;
  qputenv("KARVEL_STATE_DIR", state.path().toLocal8Bit());  // no offer from an earlier run
  MainWindow window;
  window.open();
  QTest::qWait(50);
  QWidget* surface = window.surface();
  const QPointF from = window.preview().slotDrag()->anchorOf(3) + QPointF(6, 6);
  mouse(surface, QEvent::MouseButtonPress, from, Qt::LeftButton);
  mouse(surface, QEvent::MouseMove, from + QPointF(60, 20), Qt::LeftButton);
  mouse(surface, QEvent::MouseMove, from + QPointF(120, 40), Qt::LeftButton);
  // qWait lets pending events and repaints run before the grab.
  QTest::qWait(50);
  return window.grab().save(path);
}

bool fileMenuShot(const QString& path, const QString& folder) {
  QTemporaryDir state;
  qputenv("KARVEL_STATE_DIR", state.path().toLocal8Bit());  // no offer from the drag
  MainWindow window;
  window.open();
  // The three paths need not exist; they are only entered into the recent list and handed to the
  // menu.
  for (const char* name : {"counter-tickets.txt", "festival-day-2.txt", "MyInfo.txt"}) {
    window.fileWork().files()->recent().add(folder + QLatin1Char('/') + QLatin1String(name));
  }
  window.menus()->setRecentFiles(window.fileWork().files()->recent().paths());
  QTest::qWait(50);
  QAction* fileAction = window.menus()->actions().at(0);
  QMenu* file = fileAction->menu();
  // A popped-up menu is a window of its own that window.grab() does not capture, so the File menu,
  // and then its Open Recent submenu beside its action's top-right corner, are painted into the
  // shot by hand.
  const QPoint at = window.menus()->mapTo(&window, window.menus()->actionGeometry(fileAction).bottomLeft());
  file->popup(window.mapToGlobal(at));
  QTest::qWait(50);
  QPixmap shot = window.grab();
  QPainter painter(&shot);
  painter.drawPixmap(at, file->grab());
  auto* recent = file->findChild<QMenu*>("FileOpenRecent");
  if (recent) {
    QAction* recentAction = recent->menuAction();
    const QPoint sub = at + file->actionGeometry(recentAction).topRight();
    painter.drawPixmap(sub, recent->grab());
  }
  painter.end();
  file->hide();
  return shot.save(path);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: designer_screenshots FOLDER\n");
    return 2;
  }
  QTemporaryDir state;
  // Settings go to an INI file in a temporary folder, so the shots neither read nor change the
  // user's own settings.
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, state.path());
  installPreviewFontSubstitutions();
  const QString folder = QString::fromLocal8Bit(argv[1]);
  // && skips the file menu shot after a failed drag shot; any failure exits 1, and a wrong
  // argument count exits 2.
  const bool ok = dragShot(folder + "/screenshot-drag.png") &&
                  fileMenuShot(folder + "/screenshot-file-menu.png", QStringLiteral("/home/operator/tickets"));
  return ok ? 0 : 1;
}
