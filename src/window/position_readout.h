#pragma once
// The exact row and column of the slot sliders, in dots: shown in a
// tooltip and in the position readout while a slider is hovered or
// dragged. A double-click on a slider opens a small entry for an exact
// number, which goes to the slider as a move of its own.

#include <QObject>

#include "window/window_controls.h"

class QLabel;
class QSlider;
class QSpinBox;

namespace karvel {

class PositionReadout : public QObject {
  Q_OBJECT

 public:
  PositionReadout(const WindowControls& controls, QLabel* readout, QObject* parent = nullptr);

  // What the readout and the tooltip say for `slider` at `value`.
  QString describe(const QSlider* slider, int value) const;
  // Opens the exact entry over `slider`.
  QSpinBox* openEntry(QSlider* slider);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show(QSlider* slider, int value, bool withTooltip);

  const WindowControls& controls_;
  QLabel* readout_;
};

}  // namespace karvel
