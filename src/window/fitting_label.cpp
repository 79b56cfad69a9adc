/*
 * An event filter on one label repaints it whenever its text is wider than the label's contents
 * rectangle. fitOf picks a smaller font or an elided text, and paintFitted draws that result with
 * the label's own style, alignment, palette and enabled state.
 */
#include "window/fitting_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace karvel {

FittingLabel::FittingLabel(QLabel* label) : QObject(label) { label->installEventFilter(this); }

FittingLabel* FittingLabel::install(QLabel* label) { return new FittingLabel(label); }

FittingLabel::Fit FittingLabel::fitOf(const QLabel* label) {
  Fit fit{label->font(), label->text(), false};
  const int room = label->contentsRect().width();
  if (fit.text.isEmpty() || QFontMetrics(fit.font).horizontalAdvance(fit.text) <= room) return fit;
  fit.changed = true;
  // A font sized in pixels reports a point size of -1, so 9 points is taken as the start. From 9
  // the sizes tried are 8.5, 8 and 7.5, then 7, smallest_points; if 7 is still too wide, the text
  // is elided at 7.
  const qreal start = fit.font.pointSizeF() > 0 ? fit.font.pointSizeF() : 9.0;
  for (qreal points = start - 0.5; points >= smallest_points; points -= 0.5) {
    fit.font.setPointSizeF(points);
    if (QFontMetrics(fit.font).horizontalAdvance(fit.text) <= room) return fit;
  }
  fit.font.setPointSizeF(smallest_points);
  fit.text = QFontMetrics(fit.font).elidedText(fit.text, Qt::ElideRight, room);
  return fit;
}

bool FittingLabel::eventFilter(QObject* watched, QEvent* event) {
  auto* label = qobject_cast<QLabel*>(watched);
  if (!label || event->type() != QEvent::Paint) return false;
  const Fit fit = fitOf(label);
  // The whole text can always be read from the tooltip once it is not shown as it is.
  const QString wanted = fit.changed ? label->text() : QString();
  // The tooltip is replaced only while it is still the one this filter last set, so a tooltip
  // given to the label by other code is kept.
  if (label->toolTip() == tooltip_ && tooltip_ != wanted) label->setToolTip(wanted);
  tooltip_ = wanted;
  // False lets the label paint its own text; true stops the label's own painting, so the fitted
  // text is not drawn over it.
  if (!fit.changed) return false;
  paintFitted(label, fit);
  return true;
}

void FittingLabel::paintFitted(QLabel* label, const Fit& fit) {
  QPainter painter(label);
  painter.setFont(fit.font);
  label->style()->drawItemText(&painter, label->contentsRect(), static_cast<int>(label->alignment()),
                               label->palette(), label->isEnabled(), fit.text, label->foregroundRole());
}

}  // namespace karvel
