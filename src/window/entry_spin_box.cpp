/*
 * The spin box handles the key first; Return and Enter are then accepted.
 */
#include "window/entry_spin_box.h"

#include <QKeyEvent>

namespace karvel {

void EntrySpinBox::keyPressEvent(QKeyEvent* event) {
  QSpinBox::keyPressEvent(event);
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
}

}  // namespace karvel
