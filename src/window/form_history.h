#pragma once
// The form's undo history: one step per operator change, as whole-form
// snapshots. Typing is gathered per control until the operator pauses or
// turns to another control; a slider release, clear fields, a restore, get
// graphics and a drag in the preview are one step each. Steps are bounded
// in number, and graphics are shared between them.

#include <QObject>
#include <QTimer>
#include <deque>

#include "files/form_snapshot.h"

namespace karvel {

class FormHistory : public QObject {
  Q_OBJECT

 public:
  static constexpr int max_steps = 500;
  static constexpr int typing_pause_ms = 1000;

  FormHistory(Form& form, QObject* parent = nullptr);

  // Forgets every step: the form as it is now is where undo stops.
  void reset();

  // An edit from `source` (a control, a drag) is about to reach the form.
  // Edits from one source, without a pause, make one step.
  void noteEdit(const void* source);

  // Closes the step under way, if the form changed since the last one.
  void commit();

  bool undo();
  bool redo();

  // True while a step is being put back; edits seen then are not steps.
  bool restoring() const { return restoring_; }
  int stepCount() const { return static_cast<int>(steps_.size()); }
  int position() const { return position_; }
  const FormSnapshot& current() const { return steps_[static_cast<std::size_t>(position_)]; }

 signals:
  // A step was put back into the form: the window shows it whole.
  void restored();

 private:
  void putBack();

  Form& form_;
  std::deque<FormSnapshot> steps_;
  int position_ = 0;
  const void* typing_ = nullptr;  // the source of the edits not yet committed
  QTimer pause_;
  bool restoring_ = false;
};

}  // namespace karvel
