#include "window/ticket_surface.h"

#include <QKeyEvent>
#include <QPainter>

#include "painter/preview_painter.h"

namespace karvel {

TicketSurface::TicketSurface(QWidget* parent) : QWidget(parent) {}

void TicketSurface::paintEvent(QPaintEvent* /*event*/) {
  if (!ticket_.isNull()) {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), ticket_);
    return;
  }
  if (!list_) return;
  QPainter painter(this);
  paintDisplayList(painter, *list_);
}

void TicketSurface::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & ~Qt::KeypadModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: emit defaultKeyPressed(); break;
    case Qt::Key_Escape: emit cancelKeyPressed(); break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

}  // namespace karvel
