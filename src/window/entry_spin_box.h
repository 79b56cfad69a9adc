#pragma once
// A number field whose Enter is its own action: the number typed is taken
// (`editingFinished`) and the key goes no further, so the window's default
// button ("save") never sees it. A plain spin box passes Enter on to its
// parent after taking the number, and the window would open Save As.

#include <QSpinBox>

namespace karvel {

class EntrySpinBox : public QSpinBox {
  Q_OBJECT

 public:
  using QSpinBox::QSpinBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace karvel
