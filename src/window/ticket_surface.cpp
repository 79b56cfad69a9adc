#include "window/ticket_surface.h"

#include <QKeyEvent>
#include <QPainter>

#include "painter/page_painter.h"
#include "painter/preview_painter.h"

namespace karvel {

TicketSurface::TicketSurface(QWidget* parent) : QWidget(parent) {}

void TicketSurface::paintEvent(QPaintEvent* /*event*/) {
  if (page_) {
    QPainter painter(this);
    painter.scale(pageScale_, pageScale_);
    paintPage(painter, *page_);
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
