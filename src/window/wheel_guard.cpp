#include "window/wheel_guard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QWheelEvent>
#include <cstdlib>
#include <QScrollBar>
#include <QWidget>

namespace karvel {

void WheelGuard::guard(QWidget* root) {
  auto* guard = new WheelGuard(root);
  guard->setObjectName(QStringLiteral("wheel_guard"));
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    if (!qobject_cast<QComboBox*>(widget) && !qobject_cast<QAbstractSlider*>(widget) &&
        !qobject_cast<QAbstractSpinBox*>(widget)) {
      continue;
    }
    if (qobject_cast<QScrollBar*>(widget)) continue;  // a scroll bar is the wheel's own
    // The wheel no longer gives the focus: Tab and a click still do.
    if (widget->focusPolicy() == Qt::WheelFocus) widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(guard);
  }
}

// Handed to the scroll bar of the scroll area around the control, as the
// area hands on a wheel turned over any other part of it.
bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->hasFocus()) return false;
  QWidget* holder = widget->parentWidget();
  while (holder && !qobject_cast<QAbstractScrollArea*>(holder)) holder = holder->parentWidget();
  if (auto* area = qobject_cast<QAbstractScrollArea*>(holder)) {
    const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
    QScrollBar* bar = std::abs(delta.x()) > std::abs(delta.y()) ? area->horizontalScrollBar() : area->verticalScrollBar();
    QCoreApplication::sendEvent(bar, event);
  }
  event->accept();
  return true;
}

}  // namespace karvel
