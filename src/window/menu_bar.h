#pragma once
// `MenuBar1`: File (Print, Exit, Reports) and Edit. Every entry
// carries its name as objectName. "Print", "Invoice" and "Inventory" do
// nothing; "E&xit" asks to end the application; the Edit entries act on the
// focused field.

#include <QMenuBar>

class QAction;

namespace karvel {

class MenuBar : public QMenuBar {
  Q_OBJECT

 public:
  explicit MenuBar(QWidget* parent = nullptr);

  // View → "Printed Ticket" (Ctrl+T): checked, the preview area shows the
  // ticket as printed instead of the layout preview.
  QAction* printedTicket() const { return printedTicket_; }

 signals:
  void quitRequested();

 private:
  QAction* printedTicket_ = nullptr;
};

}  // namespace karvel
