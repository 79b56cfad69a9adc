#pragma once
// A text field that reports the loss of the keyboard focus, for the
// controls whose change rule runs then (height, width, sd, inc, twidth,
// tlength). Opening a menu or a context menu is not a loss of focus.

#include <QLineEdit>

namespace karvel {

class FieldEdit : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

 signals:
  void focusLost();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace karvel
