/*
 * Watches the row and column sliders of every slot line. A drag writes the position to the readout
 * label and to a tooltip over the slider. A value change while the mouse is over the slider or
 * holding it updates only the label. An event filter serves hover tooltips and updates the label
 * on hover. A double-click opens a spin box over the slider, which sets the slider once when
 * editing ends and then deletes itself. controls_ is a reference, so the controls must outlive
 * this object.
 */
#include "window/position_readout.h"

#include <QHelpEvent>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QToolTip>

#include "window/entry_spin_box.h"

namespace karvel {

PositionReadout::PositionReadout(const WindowControls& controls, QLabel* readout, QObject* parent)
    : QObject(parent), controls_(controls), readout_(readout) {
  for (const SlotLine& line : controls.lines) {
    for (QSlider* slider : {line.row, line.column}) {
      slider->installEventFilter(this);
      // sliderMoved fires only while the operator drags, so only a drag pops the tooltip.
      connect(slider, &QSlider::sliderMoved, this, [this, slider](int value) { show(slider, value, true); });
      connect(slider, &QSlider::valueChanged, this, [this, slider](int value) {
        // Value changes with no mouse on the slider, such as the form moving the slider itself,
        // leave the readout alone.
        if (slider->underMouse() || slider->isSliderDown()) show(slider, value, false);
      });
    }
  }
}

QString PositionReadout::describe(const QSlider* slider, int value) const {
  for (std::size_t i = 0; i < controls_.lines.size(); ++i) {
    const SlotLine& line = controls_.lines[i];
    // The slot number is the 0-based index into lines: the third line's row slider at 40 reads
    // "slot 2: row 40 dots".
    if (slider == line.row) return tr("slot %1: row %2 dots").arg(i).arg(value);
    if (slider == line.column) return tr("slot %1: column %2 dots").arg(i).arg(value);
  }
  // A slider outside the lines is shown as its bare number.
  return QString::number(value);
}

void PositionReadout::show(QSlider* slider, int value, bool withTooltip) {
  const QString text = describe(slider, value);
  readout_->setText(text);
  if (withTooltip) {
    QToolTip::showText(slider->mapToGlobal(QPoint(slider->width() / 2, -slider->height())), text, slider);
  }
}

bool PositionReadout::eventFilter(QObject* watched, QEvent* event) {
  auto* slider = qobject_cast<QSlider*>(watched);
  if (!slider) return false;
  switch (event->type()) {
    case QEvent::ToolTip:
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), describe(slider, slider->value()), slider);
      // Consumed so the slider's own tooltip does not replace this one; Enter is not consumed, so
      // the slider still sees hover.
      return true;
    case QEvent::Enter: readout_->setText(describe(slider, slider->value())); return false;
    // Consumed, so the double-click reaches the slider as no press of its own.
    case QEvent::MouseButtonDblClick: openEntry(slider); return true;
    default: return false;
  }
}

QSpinBox* PositionReadout::openEntry(QSlider* slider) {
  auto* entry = new EntrySpinBox(slider->parentWidget());  // Enter applies, never saves
  entry->setObjectName(QStringLiteral("exact_position"));
  entry->setRange(slider->minimum(), slider->maximum());
  entry->setValue(slider->value());
  entry->setToolTip(describe(slider, slider->value()));
  // Placed over the slider, 3 pixels higher and at least 70 pixels wide, so a short slider still
  // shows the number.
  entry->setGeometry(slider->x(), slider->y() - 3, std::max(slider->width(), 70), 22);
  // The value changes only when editing finishes, not on each digit typed.
  entry->setKeyboardTracking(false);
  entry->show();
  entry->raise();
  entry->selectAll();
  entry->setFocus(Qt::OtherFocusReason);
  // Enter or leaving the entry applies the number, as one move of the slider.
  connect(entry, &QSpinBox::editingFinished, entry, [entry, slider] {
    const bool focused = entry->hasFocus();
    // Disconnected before the slider takes focus: moving focus away from the entry would emit
    // editingFinished again and apply the value a second time.
    QObject::disconnect(entry, &QSpinBox::editingFinished, nullptr, nullptr);
    slider->setValue(entry->value());
    // Focus returns to the slider only when Enter ended the edit, not when the operator clicked
    // elsewhere.
    if (focused) slider->setFocus(Qt::OtherFocusReason);
    entry->deleteLater();
  });
  return entry;
}

}  // namespace karvel
