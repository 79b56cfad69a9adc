/*
 * The field owns its mask validator, which limits typing; showValue passes each value to the
 * validator's allow before setting it; focusLost skips popup focus changes.
 */
#include "window/field_edit.h"

#include <QFocusEvent>

#include "window/mask_validator.h"

namespace karvel {

void FieldEdit::setMask(const QString& mask) {
  mask_ = new MaskValidator(mask, this);
  setValidator(mask_);
}

void FieldEdit::showValue(const QString& text) {
  if (mask_) mask_->allow(text);
  setText(text);
}

void FieldEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (event->reason() != Qt::PopupFocusReason) emit focusLost();
}

}  // namespace karvel
