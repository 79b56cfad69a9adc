#include "window/menu_bar.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>

#include "window/edit_commands.h"

namespace karvel {
namespace {

QAction* addEntry(QMenu* menu, const char* name, const QString& caption, const QString& shortcut = {}) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
  return action;
}

void addNamedSeparator(QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QString::fromLatin1(name)); }

QMenu* addNamedMenu(QMenuBar* bar, const char* name, const QString& caption) {
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  return menu;
}

}  // namespace

MenuBar::MenuBar(QWidget* parent) : QMenuBar(parent) {
  setObjectName(QStringLiteral("MenuBar1"));

  QMenu* file = addNamedMenu(this, "FileMenu", tr("&File"));
  addEntry(file, "FilePrint", tr("Print"), QStringLiteral("Ctrl+P"));  // printing is the PRINT button's
  addNamedSeparator(file, "UntitledSeparator");
  QAction* quit = addEntry(file, "FileQuit", tr("E&xit"));
  quit->setMenuRole(QAction::QuitRole);
  connect(quit, &QAction::triggered, this, &MenuBar::quitRequested);
  QMenu* reports = file->addMenu(tr("Reports"));
  reports->setObjectName(QStringLiteral("FileReports"));
  reports->menuAction()->setObjectName(QStringLiteral("FileReports"));
  addEntry(reports, "ReportsInvoice", tr("Invoice"));
  addEntry(reports, "ReportsInventory", tr("Inventory"));
  addNamedSeparator(file, "JobLogSeparator");
  connect(addEntry(file, "FileJobLog", tr("Job &Log…")), &QAction::triggered, this, &MenuBar::jobLogRequested);

  QMenu* edit = addNamedMenu(this, "EditMenu", tr("&Edit"));
  struct Entry {
    const char* name;
    QString caption;
    QString shortcut;
    EditCommand command;
  };
  const Entry entries[] = {
      {"EditUndo", tr("&Undo"), QStringLiteral("Ctrl+Z"), EditCommand::undo},
      {"EditCut", tr("Cu&t"), QStringLiteral("Ctrl+X"), EditCommand::cut},
      {"EditCopy", tr("&Copy"), QStringLiteral("Ctrl+C"), EditCommand::copy},
      {"EditPaste", tr("&Paste"), QStringLiteral("Ctrl+V"), EditCommand::paste},
      {"EditClear", tr("&Delete"), QString(), EditCommand::clear},
      {"EditSelectAll", tr("Select &All"), QStringLiteral("Ctrl+A"), EditCommand::selectAll},
  };
  for (const Entry& entry : entries) {
    if (entry.command == EditCommand::cut) addNamedSeparator(edit, "UntitledMenu1");
    if (entry.command == EditCommand::selectAll) addNamedSeparator(edit, "UntitledMenu0");
    QAction* action = addEntry(edit, entry.name, entry.caption, entry.shortcut);
    EditCommand command = entry.command;
    connect(action, &QAction::triggered, this, [command] { applyEditCommand(QApplication::focusWidget(), command); });
  }
}

}  // namespace karvel
