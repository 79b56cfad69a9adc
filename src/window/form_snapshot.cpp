/*
 * Captures the whole form as a FormSnapshot value and writes one back. takeSnapshot reads every
 * slot, the six settings, the USB flag, the graphics and the file data, reusing an earlier
 * snapshot's byte buffers when the bytes match. restoreSnapshot first fixes each slot's
 * get-graphics visibility, then sets everything behind Guards and ends with one repaint request.
 * The Guards hold update at "no" and skip at 1 until they are lowered.
 */
#include "window/form_snapshot.h"

namespace karvel {
namespace {

constexpr std::array<Setting, 6> all_settings = {Setting::dpi,      Setting::twidth,   Setting::tlength,
                                                 Setting::copies,   Setting::encoding, Setting::ip_address};
constexpr std::array<SlotField, 7> text_fields = {SlotField::font, SlotField::height, SlotField::width, SlotField::sd,
                                                  SlotField::rot,  SlotField::msg,    SlotField::inc};

// The same pointer is equal at once, and two null pointers count as equal. Two non-null pointers
// fall back to comparing bytes, so equal graphics in separate buffers still compare equal.
bool sameBytes(const SharedBytes& a, const SharedBytes& b) { return a == b || (a && b && *a == *b); }

SharedBytes share(std::string_view bytes, const SharedBytes& earlier) {
  // Returns the earlier buffer when its bytes match, so consecutive steps with an unchanged
  // graphic share one allocation. Otherwise it copies into a new buffer, so the result is never
  // null.
  if (earlier && *earlier == bytes) return earlier;
  return std::make_shared<const std::string>(bytes);
}

template <typename Slot>
auto& textOf(Slot& slot, SlotField field) {
  switch (field) {
    case SlotField::font: return slot.font;
    case SlotField::height: return slot.height;
    case SlotField::width: return slot.width;
    case SlotField::sd: return slot.sd;
    case SlotField::rot: return slot.rot;
    case SlotField::inc: return slot.inc;
    // Every field not listed, msg included, resolves to msg. The deduced reference is const when
    // Slot is const, so one template serves both reading and writing.
    default: return slot.msg;
  }
}

// Raises the guards for the restore and lowers them however it ends.
class Guards {
 public:
  explicit Guards(Form& form) : form_(form) {
    form_.update = "no";
    form_.skip = 1;
  }
  ~Guards() { lower(); }
  Guards(const Guards&) = delete;
  Guards& operator=(const Guards&) = delete;
  // Lowering twice does no harm, because it only writes the same two values again.
  void lower() {
    form_.skip = 0;
    form_.update = "yes";
  }

 private:
  Form& form_;
};

}  // namespace

bool FormSnapshot::operator==(const FormSnapshot& other) const {
  if (slotValues != other.slotValues || settings != other.settings || usb != other.usb || gwidth != other.gwidth ||
      gheight != other.gheight || file_length != other.file_length || !sameBytes(file_data, other.file_data)) {
    return false;
  }
  // graphics is a fixed-size array, so both snapshots hold the same count and other can be indexed
  // directly.
  for (std::size_t i = 0; i < graphics.size(); ++i) {
    if (!sameBytes(graphics[i], other.graphics[i])) return false;
  }
  return true;
}

FormSnapshot takeSnapshot(const Form& form, const FormSnapshot* shareWith) {
  FormSnapshot s;
  for (int i = 0; i < Form::slot_count; ++i) {
    const FieldSlot& from = form.slot(i);
    SlotSnapshot& to = s.slotValues[static_cast<std::size_t>(i)];
    to.row = from.row.value();
    to.row_maximum = from.row.maximum();
    to.column = from.column.value();
    to.column_maximum = from.column.maximum();
    for (SlotField field : text_fields) textOf(to, field) = form.text(field, i);
    to.get_file_visible = from.get_file_visible;
  }
  for (std::size_t k = 0; k < all_settings.size(); ++k) s.settings[k] = form.setting(all_settings[k]);
  s.usb = form.usb();
  for (std::size_t g = 0; g < s.graphics.size(); ++g) {
    s.graphics[g] = share(form.graphics[g], shareWith ? shareWith->graphics[g] : nullptr);
  }
  s.file_data = share(form.file_data, shareWith ? shareWith->file_data : nullptr);
  s.gwidth = form.gwidth;
  s.gheight = form.gheight;
  s.file_length = form.file_length;
  return s;
}

void restoreSnapshot(Form& form, const FormSnapshot& s) {
  // "get graphics" is shown by the kind rule only; where the snapshot's
  // visibility differs from what the form shows, a kind that gives it is
  // chosen with the rules on, and the real kind follows behind the guards.
  for (int i = 0; i < Form::slot_count; ++i) {
    const bool wanted = s.slotValues[static_cast<std::size_t>(i)].get_file_visible;
    if (form.slot(i).get_file_visible != wanted) {
      Guards guards(form);
      // The font is cleared behind the guards and then set to BMP or F2 with the guards down, so
      // the form's kind rule switches the visibility. The real font is written later with the
      // other texts.
      form.set_text(SlotField::font, i, "");
      guards.lower();
      form.set_text(SlotField::font, i, wanted ? "BMP" : "F2");
    }
  }

  Guards guards(form);
  for (std::size_t k = 0; k < all_settings.size(); ++k) form.set_setting(all_settings[k], s.settings[k]);
  form.set_usb(s.usb);
  for (int i = 0; i < Form::slot_count; ++i) {
    const SlotSnapshot& slot = s.slotValues[static_cast<std::size_t>(i)];
    // Maxima are set before values, so a stored row or column is set within its stored range.
    form.set_row_maximum(i, slot.row_maximum);
    form.set_column_maximum(i, slot.column_maximum);
    form.set_row(i, slot.row);
    form.set_column(i, slot.column);
    for (SlotField field : text_fields) form.set_text(field, i, textOf(slot, field));
  }
  // These dereferences go unchecked because share never returns null.
  for (std::size_t g = 0; g < s.graphics.size(); ++g) form.graphics[g] = *s.graphics[g];
  form.file_data = *s.file_data;
  form.gwidth = s.gwidth;
  form.gheight = s.gheight;
  form.file_length = s.file_length;
  // The guards are lowered before the single repaint request, so the repaint is asked for with
  // update back at "yes".
  guards.lower();
  form.request_repaint();
}

}  // namespace karvel
