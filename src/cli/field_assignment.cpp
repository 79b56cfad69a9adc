#include "cli/field_assignment.h"

#include <array>
#include <charconv>
#include <utility>

#include "cli/cli_error.h"

namespace karvel::cli {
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

bool is_slider(SlotField field) { return field == SlotField::row || field == SlotField::column; }

// A whole decimal number, optional minus sign, nothing else.
bool parse_int(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty() && text.front() != '+';
}

int parse_slot(std::string_view name, std::string_view index) {
  bool digits = !index.empty() && index.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits) {
    throw CliError("malformed slot index in '" + std::string(name) + "': expected a number from 0 to 18");
  }
  int slot = 0;
  if (!parse_int(index, slot) || slot >= Form::slot_count) {
    throw CliError("slot index out of range in '" + std::string(name) + "': slots are 0 to 18");
  }
  return slot;
}

std::variant<SlotTarget, Setting> parse_name(std::string_view name) {
  std::size_t open = name.find('[');
  if (open != std::string_view::npos) {
    if (name.back() != ']' || open + 2 > name.size() - 1) {
      throw CliError("malformed field name '" + std::string(name) + "': expected NAME[SLOT], e.g. msg[3]");
    }
    std::string_view base = name.substr(0, open);
    for (const auto& [known, field] : slot_fields) {
      if (base == known) return SlotTarget{field, parse_slot(name, name.substr(open + 1, name.size() - open - 2))};
    }
    throw CliError("unknown field '" + std::string(base) + "' in '" + std::string(name) + "'");
  }
  for (const auto& [known, setting] : settings) {
    if (name == known) return setting;
  }
  for (const auto& [known, field] : slot_fields) {
    if (name == known)
      throw CliError("field '" + std::string(name) + "' needs a slot index, e.g. " + std::string(name) + "[0]");
  }
  throw CliError("unknown field '" + std::string(name) + "'");
}

}  // namespace

FieldAssignment parse_assignment(std::string_view text) {
  std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    throw CliError("malformed --set '" + std::string(text) + "': expected NAME=VALUE");
  }
  FieldAssignment assignment{parse_name(text.substr(0, equals)), std::string(text.substr(equals + 1))};
  if (const auto* target = std::get_if<SlotTarget>(&assignment.target); target && is_slider(target->field)) {
    int value = 0;
    if (!parse_int(assignment.value, value)) {
      throw CliError("not a slider position in --set '" + std::string(text) + "': expected a whole number");
    }
  }
  return assignment;
}

void apply(Form& form, const FieldAssignment& assignment) {
  if (const auto* target = std::get_if<SlotTarget>(&assignment.target)) {
    if (is_slider(target->field)) {
      int value = 0;
      parse_int(assignment.value, value);  // checked when parsed
      if (target->field == SlotField::row) {
        form.set_row(target->slot, value);
      } else {
        form.set_column(target->slot, value);
      }
      return;
    }
    form.set_text(target->field, target->slot, assignment.value);
    form.lose_focus(target->field, target->slot);
    return;
  }
  Setting setting = std::get<Setting>(assignment.target);
  form.set_setting(setting, assignment.value);
  form.lose_focus(setting);
}

}  // namespace karvel::cli
