#pragma once
// `MenuBar1`: File (Print, Exit, Reports, then Job Log) and Edit. Every entry
// carries its name as objectName. "Print", "Invoice" and "Inventory" do
// nothing; "E&xit" asks to end the application; the Edit entries act on the
// focused field.

#include <QMenuBar>

namespace karvel {

class MenuBar : public QMenuBar {
  Q_OBJECT

 public:
  explicit MenuBar(QWidget* parent = nullptr);

 signals:
  void quitRequested();
  void jobLogRequested();
};

}  // namespace karvel
