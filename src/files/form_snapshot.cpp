/*
 * Copies a Form into a FormSnapshot, writes one back, and compares two snapshots. take_snapshot
 * reads every slot, setting, window field and graphic, wrapping graphics and file_data in shared
 * strings that reuse an earlier snapshot's pointer when the bytes match. restore_snapshot first
 * fixes each slot's "get graphics" visibility, then writes everything through the setters inside
 * one RestoreGuards and asks for a single repaint after the guards are lowered.
 */
#include "files/form_snapshot.h"

#include "form/restore_guards.h"

namespace karvel {
namespace {

// Position k here is the index into FormSnapshot::settings for both taking and restoring, so this
// order must stay in step with that array.
constexpr std::array<Setting, 6> all_settings = {Setting::dpi,      Setting::twidth,   Setting::tlength,
                                                 Setting::copies,   Setting::encoding, Setting::ip_address};
constexpr std::array<SlotField, 7> text_fields = {SlotField::font, SlotField::height, SlotField::width, SlotField::sd,
                                                  SlotField::rot,  SlotField::msg,    SlotField::inc};

// Equal pointers, including two nulls, match without reading any bytes; otherwise both must be
// non-null and hold the same contents.
bool same_bytes(const SharedBytes& a, const SharedBytes& b) { return a == b || (a && b && *a == *b); }

SharedBytes share(std::string_view bytes, const SharedBytes& earlier) {
  // A graphic unchanged since the earlier snapshot hands back that snapshot's pointer, so the
  // history gains a reference, not a copy.
  if (earlier && *earlier == bytes) return earlier;
  return std::make_shared<const std::string>(bytes);
}

}  // namespace

bool FormSnapshot::operator==(const FormSnapshot& other) const {
  if (slot_values != other.slot_values || settings != other.settings || usb != other.usb || gwidth != other.gwidth ||
      gheight != other.gheight || file_length != other.file_length || !same_bytes(file_data, other.file_data)) {
    return false;
  }
  // Both arrays have graphics_count entries, so the same index is valid on each side.
  for (std::size_t i = 0; i < graphics.size(); ++i) {
    if (!same_bytes(graphics[i], other.graphics[i])) return false;
  }
  return true;
}

FormSnapshot take_snapshot(const Form& form, const FormSnapshot* share_with) {
  FormSnapshot s;
  for (int i = 0; i < Form::slot_count; ++i) s.slot_values[static_cast<std::size_t>(i)] = form.slot(i);
  for (std::size_t k = 0; k < all_settings.size(); ++k) s.settings[k] = form.setting(all_settings[k]);
  s.usb = form.usb();
  for (std::size_t g = 0; g < s.graphics.size(); ++g) {
    // With no share_with the earlier pointer is null, so share always allocates; either way the
    // result is non-null, which restore relies on.
    s.graphics[g] = share(form.graphics[g], share_with ? share_with->graphics[g] : nullptr);
  }
  s.file_data = share(form.file_data, share_with ? share_with->file_data : nullptr);
  s.gwidth = form.gwidth;
  s.gheight = form.gheight;
  s.file_length = form.file_length;
  return s;
}

void restore_snapshot(Form& form, const FormSnapshot& s) {
  // "get graphics" is shown by the kind rule only; where the snapshot's
  // visibility differs from what the form shows, a kind that gives it is
  // chosen with the rules on, and the real kind follows behind the guards.
  for (int i = 0; i < Form::slot_count; ++i) {
    const bool wanted = s.slot_values[static_cast<std::size_t>(i)].get_file_visible;
    // Only a slot whose visibility differs takes the detour through a temporary kind.
    if (form.slot(i).get_file_visible != wanted) {
      RestoreGuards guards(form);
      form.set_text(SlotField::font, i, "");
      guards.lower();
      // "BMP" is chosen to show the control and "F2" to hide it; the loop below then sets the
      // slot's real font behind the guards.
      form.set_text(SlotField::font, i, wanted ? "BMP" : "F2");
    }
  }

  RestoreGuards guards(form);
  for (std::size_t k = 0; k < all_settings.size(); ++k) form.set_setting(all_settings[k], s.settings[k]);
  form.set_usb(s.usb);
  for (int i = 0; i < Form::slot_count; ++i) {
    const FieldSlot& slot = s.slot_values[static_cast<std::size_t>(i)];
    // The maximum goes in before the value, so a value of 50 with a new maximum of 100 is not
    // clamped to an old maximum of 10.
    form.set_row_maximum(i, slot.row.maximum());
    form.set_column_maximum(i, slot.column.maximum());
    form.set_row(i, slot.row.value());
    form.set_column(i, slot.column.value());
    for (SlotField field : text_fields) form.set_text(field, i, field_text(slot, field));
  }
  // Dereferenced unchecked: take_snapshot and decode_session always fill these pointers.
  for (std::size_t g = 0; g < s.graphics.size(); ++g) form.graphics[g] = *s.graphics[g];
  form.file_data = *s.file_data;
  form.gwidth = s.gwidth;
  form.gheight = s.gheight;
  form.file_length = s.file_length;
  guards.lower();
  form.request_repaint();
}

}  // namespace karvel
