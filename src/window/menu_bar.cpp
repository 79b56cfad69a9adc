/*
 * Builds the window's menu bar of File, Edit and View, giving every menu, entry and separator an
 * objectName. Three local helpers make named entries, separators and menus. The constructor lays
 * out the fixed entries first, then calls addFileAdditions and addEditAdditions, so the window's
 * own entries always follow them. Most entries only re-emit a MenuBar signal. The Edit entries
 * instead run an EditCommand on the focused widget, and an Undo it cannot apply becomes
 * undoFormRequested. setRecentFiles rebuilds Open Recent from scratch on every call, and relies on
 * recent_, which addFileAdditions sets during construction.
 */
#include "window/menu_bar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QMenu>

#include "window/edit_commands.h"

namespace karvel {
namespace {

// An empty shortcut leaves the action without one, as for Edit → Delete. Otherwise the text is
// parsed by QKeySequence in its portable form, e.g. "Ctrl+Shift+S".
QAction* addEntry(QMenu* menu, const char* name, const QString& caption, const QString& shortcut = {}) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
  return action;
}

void addNamedSeparator(QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QString::fromLatin1(name)); }

// The menu and its menuAction get the same name, so the entry in the bar and the popup share it.
QMenu* addNamedMenu(QMenuBar* bar, const char* name, const QString& caption) {
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  return menu;
}

}  // namespace

// The menu bar's own captions read the same in every language; the
// window's additions are translated (tr()).
MenuBar::MenuBar(QWidget* parent) : QMenuBar(parent) {
  setObjectName(QStringLiteral("MenuBar1"));

  QMenu* file = addNamedMenu(this, "FileMenu", QStringLiteral("&File"));
  addEntry(file, "FilePrint", QStringLiteral("Print"), QStringLiteral("Ctrl+P"));  // printing is the PRINT button's
  addNamedSeparator(file, "UntitledSeparator");
  QAction* quit = addEntry(file, "FileQuit", QStringLiteral("E&xit"));
  // QuitRole lets Qt move Exit to the platform's application menu where there is one.
  quit->setMenuRole(QAction::QuitRole);
  connect(quit, &QAction::triggered, this, &MenuBar::quitRequested);
  // A submenu of a QMenu, so it is named here rather than through addNamedMenu, which takes a
  // QMenuBar.
  QMenu* reports = file->addMenu(QStringLiteral("Reports"));
  reports->setObjectName(QStringLiteral("FileReports"));
  reports->menuAction()->setObjectName(QStringLiteral("FileReports"));
  addEntry(reports, "ReportsInvoice", QStringLiteral("Invoice"));
  addEntry(reports, "ReportsInventory", QStringLiteral("Inventory"));
  addNamedSeparator(file, "JobLogSeparator");
  connect(addEntry(file, "FileJobLog", tr("Job &Log…")), &QAction::triggered, this, &MenuBar::jobLogRequested);

  QMenu* edit = addNamedMenu(this, "EditMenu", QStringLiteral("&Edit"));
  struct Entry {
    const char* name;
    QString caption;
    QString shortcut;
    EditCommand command;
  };
  const Entry entries[] = {
      {"EditUndo", QStringLiteral("&Undo"), QStringLiteral("Ctrl+Z"), EditCommand::undo},
      {"EditCut", QStringLiteral("Cu&t"), QStringLiteral("Ctrl+X"), EditCommand::cut},
      {"EditCopy", QStringLiteral("&Copy"), QStringLiteral("Ctrl+C"), EditCommand::copy},
      {"EditPaste", QStringLiteral("&Paste"), QStringLiteral("Ctrl+V"), EditCommand::paste},
      {"EditClear", QStringLiteral("&Delete"), QString(), EditCommand::clear},
      {"EditSelectAll", QStringLiteral("Select &All"), QStringLiteral("Ctrl+A"), EditCommand::selectAll},
  };
  // The two checks place the separators before Cut and before Select All, giving Undo | Cut, Copy,
  // Paste, Delete | Select All.
  for (const Entry& entry : entries) {
    if (entry.command == EditCommand::cut) addNamedSeparator(edit, "UntitledMenu1");
    if (entry.command == EditCommand::selectAll) addNamedSeparator(edit, "UntitledMenu0");
    QAction* action = addEntry(edit, entry.name, entry.caption, entry.shortcut);
    // Copied out because `entries` lives only for the constructor; the lambda must hold the
    // command by value.
    EditCommand command = entry.command;
    // applyEditCommand returning false does nothing for Cut, Copy, Paste, Delete and Select All;
    // only Undo has a fallback.
    connect(action, &QAction::triggered, this, [this, command] {
      // Away from text (the preview after a drag, a slider), Undo means the form's last change.
      if (!applyEditCommand(QApplication::focusWidget(), command) && command == EditCommand::undo) {
        emit undoFormRequested();
      }
    });
  }

  // Called after the fixed entries, so File's additions come after Job Log and Edit's after Select
  // All.
  addFileAdditions(file);
  addEditAdditions(edit);

  QMenu* view = addNamedMenu(this, "ViewMenu", tr("&View"));
  // Only made checkable here; nothing in this file connects it, so whoever takes printedTicket()
  // reads or follows its state.
  printedTicket_ = addEntry(view, "ViewPrintedTicket", tr("&Printed Ticket"), QStringLiteral("Ctrl+T"));
  printedTicket_->setCheckable(true);
}

void MenuBar::addFileAdditions(QMenu* file) {
  addNamedSeparator(file, "FileDocumentSeparator");
  connect(addEntry(file, "FileOpen", tr("&Open…"), QStringLiteral("Ctrl+O")), &QAction::triggered, this,
          &MenuBar::openRequested);
  connect(addEntry(file, "FileSave", tr("&Save"), QStringLiteral("Ctrl+S")), &QAction::triggered, this,
          &MenuBar::saveRequested);
  connect(addEntry(file, "FileSaveAs", tr("Save &As…"), QStringLiteral("Ctrl+Shift+S")), &QAction::triggered, this,
          &MenuBar::saveAsRequested);
  recent_ = file->addMenu(tr("Open &Recent"));
  recent_->setObjectName(QStringLiteral("FileOpenRecent"));
  recent_->menuAction()->setObjectName(QStringLiteral("FileOpenRecent"));
  // Emitted before the popup opens, so a listener may call setRecentFiles and the new list is the
  // one shown.
  connect(recent_, &QMenu::aboutToShow, this, &MenuBar::recentMenuOpening);
  connect(addEntry(file, "FileRecoverSession", tr("Re&cover Last Session")), &QAction::triggered, this,
          &MenuBar::recoverRequested);
  connect(addEntry(file, "FileMergeData", tr("&Merge Data…")), &QAction::triggered, this,
          &MenuBar::mergeDataRequested);
  connect(addEntry(file, "FileMergeDatabase", tr("Merge from Data&base…")), &QAction::triggered, this,
          &MenuBar::mergeDatabaseRequested);
  connect(addEntry(file, "FileImportCode", tr("&Import Printer Code…")), &QAction::triggered, this,
          &MenuBar::importRequested);
  connect(addEntry(file, "FilePrintRun", tr("Print R&un…")), &QAction::triggered, this, &MenuBar::printRunRequested);
}

void MenuBar::addEditAdditions(QMenu* edit) {
  addNamedSeparator(edit, "EditFormSeparator");
  connect(addEntry(edit, "EditUndoForm", tr("Undo &Form Change"), QStringLiteral("Ctrl+Alt+Z")), &QAction::triggered,
          this, &MenuBar::undoFormRequested);
  connect(addEntry(edit, "EditRedoForm", tr("&Redo Form Change"), QStringLiteral("Ctrl+Alt+Shift+Z")),
          &QAction::triggered, this, &MenuBar::redoFormRequested);
}

void MenuBar::setRecentFiles(const QStringList& paths) {
  // Drops the previous entries together with their lambdas, so a repeated call never doubles the
  // list.
  recent_->clear();
  if (paths.isEmpty()) {  // an empty submenu would pop up as a window of no size
    recent_->addAction(tr("No Recent Files"))->setEnabled(false);
    return;
  }
  for (int i = 0; i < paths.size(); ++i) {
    const QString& path = paths[i];
    // The caption is "&N path" with native separators, e.g. "&2 C:\\tickets\\a.kv" on Windows, the
    // number serving as mnemonic.
    QAction* entry = recent_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)));
    entry->setObjectName(QStringLiteral("FileRecent%1").arg(i + 1));
    // Captures the path as given, not the caption's native form, so recentRequested carries the
    // stored path.
    connect(entry, &QAction::triggered, this, [this, path] { emit recentRequested(path); });
  }
}

}  // namespace karvel
