#pragma once
// A text field that reports the loss of the keyboard focus, for the
// controls whose change rule runs then (height, width, sd, inc, twidth,
// tlength). Opening a menu or a context menu is not a loss of focus.
// A masked field limits what is typed, never what the form shows.

#include <QLineEdit>

namespace karvel {

class MaskValidator;

class FieldEdit : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

  // Typing follows `mask` ("##", "#", "#.###").
  void setMask(const QString& mask);
  const MaskValidator* mask() const { return mask_; }

  // Shows a value of the form whole, whether or not the mask fits it.
  void showValue(const QString& text);

 signals:
  void focusLost();

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  MaskValidator* mask_ = nullptr;  // owned by the field
};

}  // namespace karvel
