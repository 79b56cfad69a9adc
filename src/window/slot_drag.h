#pragma once
// Placing slots by hand in the preview. A click on an element selects its
// slot: the slot's line in the grid is highlighted and its `msg` takes the
// focus. Dragging moves the slot live, the row and column following the
// pointer in dots through the same setters as the sliders, so the limits
// clamp and the rules fire as for any slider move; one drag is one history
// step, and leaves the focus on the preview, where Edit → Undo takes it
// back. Alt+arrow keys nudge the selected slot by one dot, with Shift by ten.

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <optional>

#include "window/window_controls.h"

class QLabel;
class QWidget;

namespace karvel {

class FormHistory;

class SlotDrag : public QObject {
  Q_OBJECT

 public:
  SlotDrag(Form& form, FormHistory& history, const WindowControls& controls, QWidget* surface, QLabel* readout);

  // The slot whose element lies under `point` (surface pixels), if any:
  // the nearest anchor among those whose element box holds the point.
  std::optional<int> slotAt(QPointF point) const;
  // Where a slot's element is anchored in the preview, in surface pixels.
  QPointF anchorOf(int slot) const;

  int selectedSlot() const { return selected_; }
  void select(int slot);
  void nudge(int rows, int columns);
  // After any change to the form: the readout, while it shows the selected
  // slot's place, shows where the slot is now.
  void followForm();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void mark(int slot);  // highlighted, the focus left where it is
  bool press(QPointF point);
  void move(QPointF point);
  void release();
  void showPosition(int slot);
  double pixelsPerRowDot() const;
  double pixelsPerColumnDot() const;

  Form& form_;
  FormHistory& history_;
  const WindowControls& controls_;
  QWidget* surface_;
  QLabel* readout_;
  QWidget* band_;  // the highlight behind the selected slot's line
  int selected_ = -1;
  QString shownPosition_;  // what this wrote into the readout last

  struct Drag {
    QPointF from;
    int row = 0;
    int column = 0;
  };
  std::optional<Drag> drag_;
};

}  // namespace karvel
