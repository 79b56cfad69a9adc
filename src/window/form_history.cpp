/*
 * Keeps the form's undo history as whole-form snapshots, with position_ indexing the one the form
 * shows. noteEdit holds a pending step open and restarts the single-shot pause timer, whose
 * timeout commits it. undo and redo commit first, then move position_ and put that snapshot back.
 */
#include "window/form_history.h"

namespace karvel {

FormHistory::FormHistory(Form& form, QObject* parent) : QObject(parent), form_(form) {
  pause_.setSingleShot(true);
  pause_.setInterval(typing_pause_ms);
  connect(&pause_, &QTimer::timeout, this, &FormHistory::commit);
  reset();
}

void FormHistory::reset() {
  pause_.stop();
  typing_ = nullptr;
  steps_.clear();
  steps_.push_back(take_snapshot(form_));
  position_ = 0;
}

void FormHistory::noteEdit(const void* source) {
  if (restoring_) return;
  // An edit from another source closes the pending step, so each control's typing becomes its own
  // step.
  if (typing_ != source) commit();
  typing_ = source;
  pause_.start();
}

void FormHistory::commit() {
  pause_.stop();
  typing_ = nullptr;
  if (restoring_) return;
  FormSnapshot now = take_snapshot(form_, &current());
  if (now == current()) return;
  steps_.erase(steps_.begin() + position_ + 1, steps_.end());  // a new change ends the redo branch
  steps_.push_back(std::move(now));
  if (steps_.size() > static_cast<std::size_t>(max_steps)) steps_.pop_front();
  position_ = static_cast<int>(steps_.size()) - 1;
}

bool FormHistory::undo() {
  commit();
  if (position_ == 0) return false;
  --position_;
  putBack();
  return true;
}

bool FormHistory::redo() {
  commit();
  if (position_ + 1 >= stepCount()) return false;
  ++position_;
  putBack();
  return true;
}

void FormHistory::putBack() {
  // While restoring_ is set, the edits the setters raise are neither noted nor committed.
  restoring_ = true;
  restore_snapshot(form_, current());
  restoring_ = false;
  emit restored();
}

}  // namespace karvel
