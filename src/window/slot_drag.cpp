/*
 * Lets slots be placed from the preview. Each slot's anchor is its row and column in dots times
 * the preview scale and fixed factors. Mouse events on the surface are filtered: a press on an
 * element selects its slot and starts a drag, each move sets the row and column from the offset
 * since the press, and the release commits one history step. Alt+arrow shortcuts on the window
 * nudge the selected slot. The band and the readout show the selection; followForm refreshes the
 * readout only while it still holds this object's text.
 */
#include "window/slot_drag.h"

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>
#include <QSlider>
#include <cmath>

#include "form/slot_limits.h"
#include "window/form_history.h"

namespace karvel {
namespace {

// The anchor factors of the slot encoder's placement: an element of slot i
// is drawn from (column × 0.97, row × 0.999 × 0.98) dots times the preview scale.
constexpr double column_factor = 0.97;
constexpr double row_factor = 0.999 * 0.98;

// The box, relative to the anchor, in which a click picks an element.
constexpr double box_left = -6;
constexpr double box_top = -6;
constexpr double box_right = 160;
constexpr double box_bottom = 36;

}  // namespace

SlotDrag::SlotDrag(Form& form, FormHistory& history, const WindowControls& controls, QWidget* surface,
                   QLabel* readout)
    : QObject(surface), form_(form), history_(history), controls_(controls), surface_(surface), readout_(readout) {
  band_ = new QWidget(surface);
  band_->setObjectName(QStringLiteral("selected_slot"));
  band_->setAutoFillBackground(true);
  QPalette palette = band_->palette();
  QColor colour = palette.color(QPalette::Highlight);
  // Translucent, so the line's controls stay visible through the highlight.
  colour.setAlpha(70);
  palette.setColor(QPalette::Window, colour);
  band_->setPalette(palette);
  band_->hide();
  band_->lower();  // behind the line's controls
  surface->installEventFilter(this);

  struct Nudge {
    QKeyCombination keys;
    int rows;
    int columns;
  };
  const Nudge nudges[] = {
      {Qt::ALT | Qt::Key_Up, -1, 0},    {Qt::ALT | Qt::Key_Down, 1, 0},
      {Qt::ALT | Qt::Key_Left, 0, -1},  {Qt::ALT | Qt::Key_Right, 0, 1},
      {Qt::ALT | Qt::SHIFT | Qt::Key_Up, -10, 0},   {Qt::ALT | Qt::SHIFT | Qt::Key_Down, 10, 0},
      {Qt::ALT | Qt::SHIFT | Qt::Key_Left, 0, -10}, {Qt::ALT | Qt::SHIFT | Qt::Key_Right, 0, 10},
  };
  for (const Nudge& n : nudges) {
    // Parented to the surface's window, so the nudges work wherever the focus is in that window.
    auto* shortcut = new QShortcut(QKeySequence(n.keys), surface->window());
    // Each nudge is captured by value; the array ends with the constructor.
    connect(shortcut, &QShortcut::activated, this, [this, n] { nudge(n.rows, n.columns); });
  }
}

double SlotDrag::pixelsPerColumnDot() const { return column_factor * preview_scale(form_.setting(Setting::dpi)).scale; }
double SlotDrag::pixelsPerRowDot() const { return row_factor * preview_scale(form_.setting(Setting::dpi)).scale; }

QPointF SlotDrag::anchorOf(int slot) const {
  const FieldSlot& s = form_.slot(slot);
  return {s.column.value() * pixelsPerColumnDot(), s.row.value() * pixelsPerRowDot()};
}

std::optional<int> SlotDrag::slotAt(QPointF point) const {
  std::optional<int> best;
  double bestDistance = 0;
  for (int i = 0; i < Form::encoded_slot_count; ++i) {
    // Slots with empty text draw nothing, so they cannot be picked.
    if (form_.slot(i).msg.empty()) continue;  // nothing drawn
    const QPointF d = point - anchorOf(i);
    if (d.x() < box_left || d.x() > box_right || d.y() < box_top || d.y() > box_bottom) continue;
    const double distance = std::hypot(d.x(), d.y());
    // Strictly nearer only: on equal distances the lower slot index stays.
    if (!best || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void SlotDrag::select(int slot) {
  mark(slot);
  // Marks the slot, then moves the focus to its text field.
  controls_.lines[static_cast<std::size_t>(slot)].msg->setFocus(Qt::MouseFocusReason);
}

void SlotDrag::mark(int slot) {
  selected_ = slot;
  const SlotLine& line = controls_.lines[static_cast<std::size_t>(slot)];
  // Spans the grid's width, 2 pixels above and below the line's msg field.
  band_->setGeometry(4, line.msg->y() - 2, 826, line.msg->height() + 4);
  band_->show();
  // Lowered again after showing, so the highlight stays behind the line's controls.
  band_->lower();
  showPosition(slot);
}

void SlotDrag::nudge(int rows, int columns) {
  // With no slot selected, the nudge keys do nothing.
  if (selected_ < 0) return;
  history_.noteEdit(this);
  const FieldSlot& s = form_.slot(selected_);
  // Goes through the form's setters, which apply the limits and rules as a slider move does.
  if (rows != 0) form_.set_row(selected_, s.row.value() + rows);
  if (columns != 0) form_.set_column(selected_, s.column.value() + columns);
  showPosition(selected_);
}

bool SlotDrag::eventFilter(QObject* watched, QEvent* event) {
  if (watched != surface_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Only a left press on an element is consumed; other clicks reach the surface as usual.
      return mouse->button() == Qt::LeftButton && press(mouse->position());
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Moves are consumed only during a drag and while the left button is held.
      if (!drag_ || !(mouse->buttons() & Qt::LeftButton)) return false;
      move(mouse->position());
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (!drag_) return false;
      release();
      return true;
    default: return false;
  }
}

bool SlotDrag::press(QPointF point) {
  const std::optional<int> slot = slotAt(point);
  if (!slot) return false;
  // Commits any edit in progress, so the drag becomes a history step of its own.
  history_.commit();
  mark(*slot);
  const FieldSlot& s = form_.slot(*slot);
  // Keeps the press point and the starting row and column; each move is measured from these, so
  // rounding never accumulates.
  drag_ = Drag{point, s.row.value(), s.column.value()};
  surface_->setCursor(Qt::ClosedHandCursor);
  return true;
}

void SlotDrag::move(QPointF point) {
  const QPointF moved = point - drag_->from;
  const double perRow = pixelsPerRowDot();
  const double perColumn = pixelsPerColumnDot();
  // A zero scale would divide by zero, so the move is ignored.
  if (perRow <= 0 || perColumn <= 0) return;  // no preview at this resolution
  // With 1.5 pixels per row, 10 pixels down gives lround(6.67) = 7 rows from the starting row.
  form_.set_row(selected_, drag_->row + static_cast<int>(std::lround(moved.y() / perRow)));
  form_.set_column(selected_, drag_->column + static_cast<int>(std::lround(moved.x() / perColumn)));
  showPosition(selected_);
}

// A click hands the slot's text to the keyboard. After a drag the preview
// keeps the focus, so that Undo takes the move back rather than typing in
// `msg`.
void SlotDrag::release() {
  const FieldSlot& s = form_.slot(selected_);
  // Compared with the start of the drag: a press and release with no net move counts as a click.
  const bool moved = s.row.value() != drag_->row || s.column.value() != drag_->column;
  drag_.reset();
  surface_->unsetCursor();
  // Closes the drag's history step, whether or not the slot moved.
  history_.commit();
  if (moved) {
    surface_->setFocus(Qt::MouseFocusReason);
  } else {
    controls_.lines[static_cast<std::size_t>(selected_)].msg->setFocus(Qt::MouseFocusReason);
  }
}

void SlotDrag::showPosition(int slot) {
  const FieldSlot& s = form_.slot(slot);
  shownPosition_ = tr("slot %1: row %2, column %3 dots").arg(slot).arg(s.row.value()).arg(s.column.value());
  readout_->setText(shownPosition_);
}

void SlotDrag::followForm() {
  // A slider's readout is the slider's own; only this one's is followed.
  if (selected_ < 0 || shownPosition_.isEmpty() || readout_->text() != shownPosition_) return;
  showPosition(selected_);
}

}  // namespace karvel
