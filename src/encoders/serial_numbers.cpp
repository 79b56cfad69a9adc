#include "encoders/serial_numbers.h"

#include <cmath>

#include "form/form.h"
#include "form/paint_pass.h"
#include "form/val.h"

namespace karvel {
namespace {

bool is_serial(std::string_view msg) { return !msg.empty() && msg.back() == '~'; }

}  // namespace

DataText data_text(std::string_view msg, std::string_view inc, int copy_index) {
  if (is_serial(msg)) {
    std::int64_t value = saturate_to_int64(std::trunc(val(msg) + copy_index));
    return {std::to_string(value), std::nullopt};
  }
  if (val(inc) != 0.0 && copy_index > 0) {
    std::string next = std::to_string(saturating_add(integer_value(msg), integer_value(inc)));
    return {next, next};
  }
  return {std::string(msg), std::nullopt};
}

bool varies_by_copy(std::string_view msg, std::string_view inc) { return is_serial(msg) || val(inc) != 0.0; }

IncrementAdvance increment_advance(const Form& form) {
  IncrementAdvance advance;
  int copies = copy_count(form.setting(Setting::copies));
  for (int i = 0; i < Form::encoded_slot_count; ++i) {
    const FieldSlot& slot = form.slot(i);
    if (is_serial(slot.msg) || val(slot.inc) == 0.0 || copies < 2) continue;
    std::int64_t step = integer_value(slot.inc);
    std::int64_t value = integer_value(slot.msg);
    for (int copy = 1; copy < copies; ++copy) value = saturating_add(value, step);
    std::string next = std::to_string(value);
    if (next != slot.msg) advance.push_back({i, slot.msg, std::move(next)});
  }
  return advance;
}

void apply_advance(Form& form, const IncrementAdvance& advance) {
  bool changed = false;
  for (const MessageAdvance& step : advance) {
    if (form.slot(step.slot).msg != step.from) continue;
    form.skip = 1;
    form.set_text(SlotField::msg, step.slot, step.to);
    form.skip = 0;
    changed = true;
  }
  if (changed) form.request_repaint();
}

void advance_increments(Form& form) { apply_advance(form, increment_advance(form)); }

}  // namespace karvel
