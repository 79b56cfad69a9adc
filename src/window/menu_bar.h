#pragma once
// `MenuBar1`: File (Print, Exit, Reports, then the additions: Job Log, Open…, Save, Merge Data…) and Edit. Every entry
// carries its name as objectName. "Print", "Invoice" and "Inventory" do
// nothing; "E&xit" asks to end the application; the Edit entries act on the
// focused field. Undo with no text field focused (the preview after a drag)
// undoes the last form change instead.
//
// After the entries above, the window's own additions: File gets Open…,
// Save, Save As…, Open Recent, Recover Last Session, Merge Data…, Merge
// from Database… and Import Printer Code…; Edit gets Undo and
// Redo Form Change, which step through the whole form's history while the
// platform's Undo stays with the focused field.

#include <QMenuBar>
#include <QStringList>

class QAction;

namespace karvel {

class MenuBar : public QMenuBar {
  Q_OBJECT

 public:
  explicit MenuBar(QWidget* parent = nullptr);

  // The entries of Open Recent, newest first; without any, a disabled
  // entry says so.
  void setRecentFiles(const QStringList& paths);

  // View → "Printed Ticket" (Ctrl+T): checked, the preview area shows the
  // ticket as printed instead of the layout preview.
  QAction* printedTicket() const { return printedTicket_; }

 signals:
  void quitRequested();
  void openRequested();
  void saveRequested();
  void saveAsRequested();
  void recentRequested(const QString& path);
  // Open Recent is about to show: its entries can still be brought up to date.
  void recentMenuOpening();
  void recoverRequested();
  void undoFormRequested();
  void redoFormRequested();
  void mergeDataRequested();
  void mergeDatabaseRequested();
  void jobLogRequested();
  void importRequested();
  void printRunRequested();

 private:
  void addFileAdditions(QMenu* file);
  void addEditAdditions(QMenu* edit);

  QMenu* recent_ = nullptr;
  QAction* printedTicket_ = nullptr;
};

}  // namespace karvel
