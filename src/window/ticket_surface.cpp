#include "window/ticket_surface.h"

#include <QKeyEvent>
#include <QPainter>

#include "painter/preview_painter.h"

namespace karvel {
namespace {

// The ticket's paper in the layout preview: inside its outline, which the
// paint pass draws last, after every slot.
QRectF paperOf(const DisplayList& list) {
  for (auto item = list.rbegin(); item != list.rend(); ++item) {
    if (const auto* outline = std::get_if<PreviewRect>(&*item)) {
      return QRectF(outline->x * outline->scale_x, outline->y * outline->scale_y, outline->width * outline->scale_x,
                    outline->height * outline->scale_y);
    }
  }
  return {};
}

}  // namespace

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
  // On a light window the paper is the window's own background, as it has
  // always been; on a dark one the ticket stays white paper with black dots.
  if (list_ && palette().color(QPalette::Window).lightness() < 128) painter.fillRect(paperOf(*list_), Qt::white);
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
