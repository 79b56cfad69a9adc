/*
 * Helpers behind test_form.h. blank_form applies the start-up slot limits to a design-time Form.
 * put writes a SlotSpec through the form's own setters, font first, so each write sends its usual
 * notifications. repeat concatenates a string.
 */
#include "test_form.h"

#include "form/startup_defaults.h"

namespace karvel::testing {

Form blank_form() {
  Form form;
  apply_startup_limits(form);
  return form;
}

void put(Form& form, int slot, const SlotSpec& spec) {
  form.set_text(SlotField::font, slot, spec.font);
  form.set_row(slot, spec.row);
  form.set_column(slot, spec.column);
  form.set_text(SlotField::height, slot, spec.height);
  form.set_text(SlotField::width, slot, spec.width);
  form.set_text(SlotField::sd, slot, spec.sd);
  form.set_text(SlotField::rot, slot, spec.rot);
  form.set_text(SlotField::msg, slot, spec.msg);
  form.set_text(SlotField::inc, slot, spec.inc);
}

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

}  // namespace karvel::testing
