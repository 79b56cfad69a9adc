#include "window/ticket_surface.h"

#include <QKeyEvent>
#include <QPainter>

#include "painter/preview_painter.h"

namespace karvel {

TicketSurface::TicketSurface(QWidget* parent) : QWidget(parent) {}

void TicketSurface::paintEvent(QPaintEvent* /*event*/) {
  if (!ticket_.isNull()) {
    QPainter painter(this);
    if (underlay_) {
      painter.fillRect(QRectF(QPointF(0, 0), ticket_.deviceIndependentSize()), Qt::white);
      painter.save();
      underlay_(painter, true);
      painter.restore();
      painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    }
    painter.drawImage(QPointF(0, 0), ticket_);
    return;
  }
  QPainter painter(this);
  if (underlay_) {
    painter.save();
    underlay_(painter, false);
    painter.restore();
  }
  if (!list_) return;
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
