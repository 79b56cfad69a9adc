/*
 * Turns fuzz bytes into a form by drawing each choice from the data provider: every edit picks a
 * slot and one of nine edit kinds, then draws the values that kind needs. Text fields and free
 * settings are left with lose_focus after being set, so the rules that fire on leaving a field run
 * as well. Font and rotation texts may come from fixed lists, so short inputs still reach known
 * kinds. Editing ends after 64 edits or when the input runs out.
 */
#include "form_from_input.h"

#include <array>
#include <string>
#include <string_view>

#include "form/startup_defaults.h"

namespace karvel::fuzz {
namespace {

// Every kind the encoders know, so that short inputs reach each of them;
// a kind can also be any text.
constexpr std::array<std::string_view, 30> kinds = {
    "F1",   "F2",   "F3",   "F4",   "F5",   "F6",   "F7",   "F8",   "F9",      "F10",
    "F11",  "F12",  "F13",  "RTF1", "RTF2", "RTF3", "RTF4", "RTF5", "RTF6",    "RTF7",
    "QR4",  "QR6",  "QR8",  "BMP",  "PCX",  "UPC",  "EAN13", "I25", "code128", "code39"};
constexpr std::array<std::string_view, 5> rotations = {"0", "-90", "+90", "180", "90"};
constexpr std::array<SlotField, 7> text_fields = {SlotField::font, SlotField::height, SlotField::width, SlotField::sd,
                                                  SlotField::rot,  SlotField::msg,    SlotField::inc};
constexpr std::array<Setting, 5> free_settings = {Setting::dpi, Setting::twidth, Setting::tlength, Setting::encoding,
                                                  Setting::ip_address};

template <typename T, std::size_t N>
T pick(FuzzedDataProvider& input, const std::array<T, N>& values) {
  // The index stays within 0..N-1; once the input is spent the provider returns the range's
  // minimum, so the first entry is picked.
  return values[input.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

std::string text_for(FuzzedDataProvider& input, SlotField field) {
  // The bool is drawn for every field, but only font and rot use it; every other field always
  // takes free text.
  bool typed = input.ConsumeBool();
  if (!typed && field == SlotField::font) return std::string(pick(input, kinds));
  if (!typed && field == SlotField::rot) return std::string(pick(input, rotations));
  return input.ConsumeRandomLengthString(256);
}

}  // namespace

Form form_from_input(FuzzedDataProvider& input) {
  Form form;
  apply_startup_defaults(form);
  // With empty input no edit runs and the start-up defaults stand as they are.
  for (int edit = 0; edit < 64 && input.remaining_bytes() > 0; ++edit) {
    int slot = input.ConsumeIntegralInRange(0, Form::slot_count - 1);
    // Kinds 0 to 7 are listed; 8 falls to the default case, which sets the resolution.
    switch (input.ConsumeIntegralInRange(0, 8)) {
      case 0: form.set_row(slot, input.ConsumeIntegral<int>()); break;
      case 1: form.set_column(slot, input.ConsumeIntegral<int>()); break;
      case 2: {
        SlotField field = pick(input, text_fields);
        form.set_text(field, slot, text_for(input, field));
        form.lose_focus(field, slot);
        break;
      }
      case 3: {
        Setting setting = pick(input, free_settings);
        form.set_setting(setting, input.ConsumeRandomLengthString(64));
        form.lose_focus(setting);
        break;
      }
      // Copies run from -1 to 4, so negative and zero counts are tried while each run stays short.
      case 4: form.set_setting(Setting::copies, std::to_string(input.ConsumeIntegralInRange(-1, 4))); break;
      case 5: form.clear_fields(); break;
      case 6: {
        // A loaded graphic: any bytes, and whatever size a header claimed.
        form.graphics.at(static_cast<std::size_t>(slot)) = input.ConsumeRandomLengthString(512);
        // The claimed size is drawn apart from the bytes, so it can disagree with the graphic.
        form.gwidth = input.ConsumeIntegral<std::uint32_t>();
        form.gheight = input.ConsumeIntegral<std::uint32_t>();
        break;
      }
      case 7: form.set_usb(input.ConsumeBool()); break;
      default: form.set_setting(Setting::dpi, input.ConsumeBool() ? "300" : "200"); break;
    }
  }
  return form;
}

}  // namespace karvel::fuzz
