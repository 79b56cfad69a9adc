/*
 * An overlay widget follows the application's focus changes and rings the focused control whenever
 * it lies inside the surface. The ring is placed again each time the target moves, resizes, shows
 * or hides, and each time the surface moves. Its pen colour is chosen by contrast with the window
 * background each time it paints.
 */
#include "window/focus_ring.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <cmath>

namespace karvel {
namespace {

double luminance(const QColor& colour) {
  // Each sRGB channel is linearised before the weighting, so white gives a luminance of 1 and
  // black 0.
  auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The control the operator sees: an editable box's or a spin box's own
// line edit stands for the box.
QWidget* controlOf(QWidget* focused) {
  QWidget* parent = focused->parentWidget();
  if (parent && (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent))) return parent;
  return focused;
}

}  // namespace

FocusRing::FocusRing(QWidget* surface) : QWidget(surface->parentWidget()), surface_(surface) {
  setObjectName(QStringLiteral("focus_ring"));
  surface_->installEventFilter(this);  // it moves as the area scrolls
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  hide();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

double FocusRing::contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  // The 0.05 keeps the ratio finite for black: white against black gives 1.05 / 0.05 = 21, and two
  // equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor FocusRing::colour() const {
  const QPalette& palette = surface_->palette();
  const QColor background = palette.color(QPalette::Window);
  const QColor highlight = palette.color(QPalette::Highlight);
  return contrast(highlight, background) >= 3.0 ? highlight : palette.color(QPalette::WindowText);
}

void FocusRing::follow(QWidget* focused) {
  // The old target's filter is removed first, so its events stop placing the ring. QPointer turns
  // target_ to null if that control has been deleted.
  if (target_) target_->removeEventFilter(this);
  target_ = nullptr;
  // Focus outside the surface, or on the ring itself, leaves target_ null, and the ring is hidden.
  if (focused && focused != this && surface_->isAncestorOf(focused)) target_ = controlOf(focused);
  if (!target_) {
    hide();
    return;
  }
  target_->installEventFilter(this);  // it may move, grow or go
  place();
}

void FocusRing::place() {
  if (!target_ || !target_->isVisible()) {
    hide();
    return;
  }
  // With width 2 and gap 1 the ring reaches 3 pixels past the control on each side. The control's
  // position is mapped into the viewport's coordinates, because the ring is not a child of the
  // surface.
  const int margin = width + gap;
  const QPoint topLeft = target_->mapTo(parentWidget(), QPoint(0, 0));
  setGeometry(QRect(topLeft, target_->size()).adjusted(-margin, -margin, margin, margin));
  raise();
  show();
  update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
  // Scrolling moves the surface inside the viewport, so the ring is placed again to stay on its
  // control.
  if (watched == surface_ && target_ && event->type() == QEvent::Move) place();
  if (watched == target_) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide: place(); break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPen pen(colour(), width);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // A pen straddles its path, so insetting the rectangle by half the pen width keeps both pixels
  // of the line inside the widget.
  const qreal half = width / 2.0;
  painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

}  // namespace karvel
