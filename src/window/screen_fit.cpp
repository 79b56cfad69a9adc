/*
 * Fits a window into its screen's available area and keeps chosen widgets scrolled into view. The
 * widgets are held as QPointers, so deleted ones are skipped. The scroll area's viewport is
 * filtered: each resize while the window is visible schedules keepInView once the event loop runs
 * again.
 */
#include "window/screen_fit.h"

#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace karvel {

ScreenFit::ScreenFit(QWidget* window, QScrollArea* area, QList<QWidget*> keepInView)
    : QObject(window), window_(window), area_(area) {
  setObjectName(QStringLiteral("screen_fit"));
  for (QWidget* widget : keepInView) keep_ << widget;
  viewport_ = area_->viewport();
  viewport_->installEventFilter(this);
}

void ScreenFit::fitWindow() {
  const QScreen* screen = window_->screen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  const QRect frame = window_->frameGeometry();
  // The frame's extra size over the client area: title bar and borders.
  const QSize margins = frame.size() - window_->size();
  // Never below 64 pixels each way, however large the frame margins are.
  const QSize most(std::max(available.width() - margins.width(), 64), std::max(available.height() - margins.height(), 64));
  if (window_->width() > most.width() || window_->height() > most.height()) {
    window_->resize(window_->size().boundedTo(most));
  }
  const QRect sized = window_->frameGeometry();
  if (!available.contains(sized)) {
    // The upper bound never falls below the left edge: a 1300-wide frame on a screen from 0 to
    // 1279 gets max(0, 1280 − 1300) = 0, so it is pinned to the left.
    const int x = std::clamp(sized.x(), available.left(), std::max(available.left(), available.right() + 1 - sized.width()));
    const int y = std::clamp(sized.y(), available.top(), std::max(available.top(), available.bottom() + 1 - sized.height()));
    window_->move(x, y);
  }
  keepInView();
}

void ScreenFit::keepInView() {
  for (const QPointer<QWidget>& widget : keep_) {
    if (widget) area_->ensureWidgetVisible(widget, 0, 0);
  }
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
  // Once the area has fitted its scroll bars to the new size.
  if (event->type() == QEvent::Resize && watched == viewport_ && window_->isVisible()) {
    // Deferred with a zero timer, not called here.
    QTimer::singleShot(0, this, &ScreenFit::keepInView);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace karvel
