#include "window/field_edit.h"

#include <QFocusEvent>

namespace karvel {

void FieldEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (event->reason() != Qt::PopupFocusReason) emit focusLost();
}

}  // namespace karvel
