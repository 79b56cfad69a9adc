/*
 * Turns the form's copy count and each encoded slot's message and increment into a list of message
 * advances. It then writes each advance back only where the field still holds the text the job
 * started from, and asks for one repaint if anything moved.
 */
#include "pass/advance_increments.h"

#include "encoders/serial_numbers.h"
#include "form/copies.h"
#include "form/form.h"

namespace karvel {

IncrementAdvance increment_advance(const Form& form) {
  IncrementAdvance advance;
  int copies = copy_count(form.setting(Setting::copies));
  for (int i = 0; i < Form::encoded_slot_count; ++i) {
    const FieldSlot& slot = form.slot(i);
    if (std::optional<RunEnd> end = run_end(slot.msg, slot.inc, copies)) {
      advance.push_back({i, slot.msg, std::move(end->next), std::move(end->last)});
    }
  }
  return advance;
}

void apply_advance(Form& form, const IncrementAdvance& advance) {
  bool changed = false;
  for (const MessageAdvance& step : advance) {
    if (form.slot(step.slot).msg != step.from) continue;
    form.skip = 1;
    form.set_text(SlotField::msg, step.slot, step.to);
    // Put back to 0 at once, so later edits ask for their repaint again.
    form.skip = 0;
    changed = true;
  }
  if (changed) form.request_repaint();
}

void advance_increments(Form& form) { apply_advance(form, increment_advance(form)); }

}  // namespace karvel
