#include "pass/advance_increments.h"

#include <vector>

#include "encoders/serial_numbers.h"
#include "form/copies.h"
#include "form/field_write.h"
#include "form/form.h"

namespace karvel {

void advance_increments(Form& form) {
  int copies = copy_count(form.setting(Setting::copies));
  std::vector<FieldWrite> writes;
  for (int i = 0; i < Form::encoded_slot_count; ++i) {
    const FieldSlot& slot = form.slot(i);
    if (std::optional<std::string> next = message_after_run(slot.msg, slot.inc, copies)) {
      writes.push_back({i, SlotField::msg, std::move(*next)});
    }
  }
  for (FieldWrite& write : writes) {
    form.skip = 1;
    form.set_text(write.field, write.slot, std::move(write.text));
    form.skip = 0;
  }
  if (!writes.empty()) form.request_repaint();
}

}  // namespace karvel
