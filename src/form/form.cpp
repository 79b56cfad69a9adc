/*
 * Maps the SlotField and Setting enums onto the form's stored strings and implements the setters
 * that change them. Each setter stores the new value first, then sends a change notice through the
 * optional handler, then runs the matching change rule, so handlers and rules see the new value. A
 * write equal to the current value does nothing.
 */
#include "form/form.h"

#include <stdexcept>

namespace karvel {

const std::string& Form::text(SlotField field, int slot) const {
  // The const accessor reuses the mutable lookup by casting away const; it only reads, and it
  // returns a const reference.
  return const_cast<Form*>(this)->mutable_text(field, slot);
}

std::string& Form::mutable_text(SlotField field, int slot) {
  return field_text(slots_.at(static_cast<std::size_t>(slot)), field);
}

const std::string& field_text(const FieldSlot& slot, SlotField field) {
  return field_text(const_cast<FieldSlot&>(slot), field);
}

std::string& field_text(FieldSlot& s, SlotField field) {
  switch (field) {
    case SlotField::font: return s.font;
    case SlotField::height: return s.height;
    case SlotField::width: return s.width;
    case SlotField::sd: return s.sd;
    case SlotField::rot: return s.rot;
    case SlotField::msg: return s.msg;
    case SlotField::inc: return s.inc;
    case SlotField::row:
    case SlotField::column: break;
  }
  // Reached for row and column, which are held in sliders, or for a value outside the enum.
  throw std::invalid_argument("row and column are sliders, not texts");
}

const std::string& Form::setting(Setting s) const { return const_cast<Form*>(this)->mutable_setting(s); }

std::string& Form::mutable_setting(Setting s) {
  switch (s) {
    case Setting::dpi: return dpi_;
    case Setting::twidth: return twidth_;
    case Setting::tlength: return tlength_;
    case Setting::copies: return copies_;
    case Setting::encoding: return encoding_;
    case Setting::ip_address: return ip_address_;
  }
  throw std::invalid_argument("unknown setting");
}

void Form::notify(const FieldChange& change) {
  // Both handlers are optional; when none is set, notices and repaint requests are dropped.
  if (change_handler_) change_handler_(change);
}

void Form::request_repaint() {
  if (repaint_handler_) repaint_handler_();
}

void Form::set_row(int slot, int value) {
  // A false result from set_value ends the call with no notice and no rule.
  if (!slots_.at(static_cast<std::size_t>(slot)).row.set_value(value)) return;
  slot_changed(SlotField::row, slot);
  row_or_column_rule();
}

void Form::set_column(int slot, int value) {
  if (!slots_.at(static_cast<std::size_t>(slot)).column.set_value(value)) return;
  slot_changed(SlotField::column, slot);
  row_or_column_rule();
}

// A new maximum is a change the view must show; lowering it below the value
// also moves the slider, which is a value change like any other.
void Form::set_row_maximum(int slot, int maximum) {
  Slider& row = slots_.at(static_cast<std::size_t>(slot)).row;
  // Read before set_maximum, because afterwards the maximum already equals the new one and the
  // range change would go unseen.
  bool new_range = row.maximum() != maximum;
  bool moved = row.set_maximum(maximum);
  if (new_range || moved) slot_changed(SlotField::row, slot);
  if (moved) row_or_column_rule();
}

void Form::set_column_maximum(int slot, int maximum) {
  Slider& column = slots_.at(static_cast<std::size_t>(slot)).column;
  bool new_range = column.maximum() != maximum;
  bool moved = column.set_maximum(maximum);
  if (new_range || moved) slot_changed(SlotField::column, slot);
  if (moved) row_or_column_rule();
}

void Form::set_text(SlotField field, int slot, std::string text) {
  if (field == SlotField::row || field == SlotField::column) {
    throw std::invalid_argument("row and column take slider values");
  }
  std::string& current = mutable_text(field, slot);
  // Equal text returns before any notice or rule, so repeating a write fires nothing.
  if (current == text) return;
  current = std::move(text);
  slot_changed(field, slot);
  switch (field) {
    case SlotField::font: font_rule(slot); break;
    case SlotField::msg: msg_rule(slot); break;
    case SlotField::rot: rot_rule(); break;
    default: break;  // focus-loss fields
  }
}

void Form::set_setting(Setting s, std::string text) {
  std::string& current = mutable_setting(s);
  if (current == text) return;
  current = std::move(text);
  notify(SettingChanged{s});
  // Only dpi runs a rule here; twidth and tlength recompute their limits on focus loss instead.
  if (s == Setting::dpi) resolution_rule();
}

}  // namespace karvel
