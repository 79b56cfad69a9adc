/*
 * Turns the names used from outside the window into form controls and types values into them.
 * parse_field_name splits a name into a base and an optional bracketed slot index and looks the
 * base up in two fixed tables, one for per-slot fields and one for job settings. The resulting
 * FieldTarget decides how type_value writes the value. The number and copies checks refuse values
 * before they reach the form.
 */
#include "merge/field_target.h"

#include <array>
#include <charconv>
#include <string>
#include <utility>

#include "form/copies.h"
#include "form/val.h"

namespace karvel {
namespace {

constexpr std::array<std::pair<std::string_view, SlotField>, 9> slot_fields = {{
    {"row", SlotField::row},
    {"column", SlotField::column},
    {"font", SlotField::font},
    {"height", SlotField::height},
    {"width", SlotField::width},
    {"sd", SlotField::sd},
    {"rot", SlotField::rot},
    {"msg", SlotField::msg},
    {"inc", SlotField::inc},
}};

constexpr std::array<std::pair<std::string_view, Setting>, 6> settings = {{
    {"dpi", Setting::dpi},
    {"twidth", Setting::twidth},
    {"tlength", Setting::tlength},
    {"copies", Setting::copies},
    {"encoding", Setting::encoding},
    {"ip_address", Setting::ip_address},
}};

Error bad_name(std::string message) { return Error{ErrorKind::bad_value, std::move(message)}; }

Result<int> parse_slot(std::string_view name, std::string_view index) {
  bool digits = !index.empty() && index.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits) {
    // The digit test runs before parse_whole_number, so a sign ("-1", "+2") or a space counts as
    // malformed rather than out of range.
    return bad_name("malformed slot index in '" + std::string(name) + "': expected a number from 0 to 18");
  }
  int slot = 0;
  // A digit string too long for int fails parse_whole_number and gets the out-of-range message.
  if (!parse_whole_number(index, slot) || slot >= Form::slot_count) {
    return bad_name("slot index out of range in '" + std::string(name) + "': slots are 0 to 18");
  }
  return slot;
}

}  // namespace

bool parse_whole_number(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed, so "12a" and "1.5" are refused; from_chars also fails on
  // empty text and on overflow.
  return ec == std::errc() && ptr == end && !text.empty() && text.front() != '+';
}

std::optional<std::string> copies_fault(std::string_view copies) {
  const double value = val(copies);
  // The pass makes the whole part of the value; anything from the cap plus
  // one upwards would be cut to the cap.
  if (value >= static_cast<double>(max_copies) + 1) {
    return "copies '" + std::string(copies) + "' is more than the " + std::to_string(max_copies) + " a job can hold";
  }
  // Written as a negation so a NaN from val also counts as making no ticket.
  if (!(value >= 1)) {
    return "copies '" + std::string(copies) + "' makes no ticket: give a number of copies from 1 to " +
           std::to_string(max_copies);
  }
  return std::nullopt;
}

Result<FieldTarget> parse_field_name(std::string_view name) {
  std::size_t open = name.find('[');
  if (open != std::string_view::npos) {
    // At least one character must stand between the brackets: for "msg[]" (size 5, open 3), 3 + 2
    // > 4 is refused, while "msg[3]" (size 6) gives 5 > 5, which passes. A '[' means the name is
    // not empty, so back() is safe.
    if (name.back() != ']' || open + 2 > name.size() - 1) {
      return bad_name("malformed field name '" + std::string(name) + "': expected NAME[SLOT], e.g. msg[3]");
    }
    std::string_view base = name.substr(0, open);
    for (const auto& [known, field] : slot_fields) {
      if (base != known) continue;
      // The index lies between '[' and the final ']': for "msg[3]" this is substr(4, 1), "3". A
      // second '[' stays in the index and is refused as malformed.
      const Result<int> slot = parse_slot(name, name.substr(open + 1, name.size() - open - 2));
      if (!slot) return slot.error();
      return FieldTarget{SlotTarget{field, *slot}};
    }
    return bad_name("unknown field '" + std::string(base) + "' in '" + std::string(name) + "'");
  }
  for (const auto& [known, setting] : settings) {
    if (name == known) return FieldTarget{setting};
  }
  // A slot field given without an index gets a hint naming the bracketed form instead of "unknown
  // field".
  for (const auto& [known, field] : slot_fields) {
    if (name == known) {
      return bad_name("field '" + std::string(name) + "' needs a slot index, e.g. " + std::string(name) + "[0]");
    }
  }
  return bad_name("unknown field '" + std::string(name) + "'");
}

bool takes_whole_number(const FieldTarget& target) {
  const auto* slot = std::get_if<SlotTarget>(&target);
  return slot && (slot->field == SlotField::row || slot->field == SlotField::column);
}

void type_value(Form& form, const FieldTarget& target, std::string_view value) {
  if (const auto* slot = std::get_if<SlotTarget>(&target)) {
    // Sliders are set directly, with no lose_focus. Text fields and settings get their text and
    // then lose the focus.
    if (takes_whole_number(target)) {
      int position = 0;
      parse_whole_number(value, position);  // checked by the caller
      if (slot->field == SlotField::row) {
        form.set_row(slot->slot, position);
      } else {
        form.set_column(slot->slot, position);
      }
      return;
    }
    form.set_text(slot->field, slot->slot, std::string(value));
    form.lose_focus(slot->field, slot->slot);
    return;
  }
  Setting setting = std::get<Setting>(target);
  form.set_setting(setting, std::string(value));
  form.lose_focus(setting);
}

}  // namespace karvel
