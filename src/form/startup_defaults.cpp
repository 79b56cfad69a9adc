/*
 * Builds the opening form only through the form's setters, so each write fires the same change
 * rules an operator's edit would. The limits go in first, so the demonstration positions are
 * clamped against them.
 */
#include "form/startup_defaults.h"

#include <array>
#include <string>

#include "form/form.h"
#include "form/slot_limits.h"

namespace karvel {

// Nine controls per slot in grid order, so slot 2's message is 9*2+7 = 25; the increments sit
// apart, starting at 631.
int slot_tab_index(SlotField field, int slot) {
  switch (field) {
    case SlotField::row: return 9 * slot;
    case SlotField::column: return 9 * slot + 1;
    case SlotField::font: return 9 * slot + 2;
    case SlotField::height: return 9 * slot + 3;
    case SlotField::width: return 9 * slot + 4;
    case SlotField::sd: return 9 * slot + 5;
    case SlotField::rot: return 9 * slot + 6;
    case SlotField::msg: return 9 * slot + 7;
    case SlotField::inc: return 631 + slot;
  }
  return 0;
}

int get_file_tab_index(int slot) { return 9 * slot + 8; }

// Both limits are computed once from the settings and given to every slot; a slider whose value
// exceeds its new maximum is pulled down to it.
void apply_startup_limits(Form& form) {
  int rows = startup_row_limit(form.setting(Setting::twidth), form.setting(Setting::dpi));
  int columns = startup_column_limit(form.setting(Setting::tlength), form.setting(Setting::dpi));
  for (int k = 0; k < Form::slot_count; ++k) {
    form.set_row_maximum(k, rows);
    form.set_column_maximum(k, columns);
  }
}

namespace {

void demonstration_ticket(Form& form) {
  // One line in each resident font, then the scalable one.
  constexpr std::array<const char*, 8> kinds = {"F2", "F9", "F3", "F11", "F10", "F6", "F12", "RTF1"};
  int row = 10;
  std::size_t kind = 0;
  // Each slot's font is set before its message, one slot ahead: slot 0 gets F2 here and pass i
  // sets slot i+1, so the last pass (i = 7, kind 7) sets none.
  form.set_text(SlotField::font, 0, kinds[0]);
  for (int i = 0; i < 8; ++i) {
    form.set_row(i, row);
    form.set_column(i, 10);
    form.set_text(SlotField::msg, i, std::string("TEST MESSAGE FOR FONT ") + kinds[kind]);
    if (kind + 1 < kinds.size()) {
      ++kind;
      form.set_text(SlotField::font, i + 1, kinds[kind]);
    }
    row += 50;
  }
  // Slot 7 lands at row 360 in the loop and is moved to 410 after its height grows.
  form.set_text(SlotField::height, 7, "12");
  form.set_row(7, 410);

  struct Line {
    int row;
    int column;
    const char* msg;
    const char* rot;
  };
  // Columns of 1220 lie past the 1187 limit at 200 dpi: the sliders clamp them.
  constexpr std::array<Line, 4> lines = {{
      {10, 1220, "ROTATE +90", "+90"},
      {640, 10, "ROTATE -90", "-90"},
      {640, 1220, "ROTATE 180", "180"},
      {444, 333, "12345678", "0"},
  }};
  for (int i = 0; i < 4; ++i) {
    const Line& line = lines[static_cast<std::size_t>(i)];
    int slot = 8 + i;
    form.set_row(slot, line.row);
    form.set_column(slot, line.column);
    form.set_text(SlotField::msg, slot, line.msg);
    form.set_text(SlotField::rot, slot, line.rot);
  }
  form.set_text(SlotField::font, 11, "code39");
  form.set_text(SlotField::height, 11, "10");
  form.set_text(SlotField::width, 11, "3");
}

}  // namespace

void apply_startup_defaults(Form& form) {
  form.skip = 1;
  apply_startup_limits(form);
  demonstration_ticket(form);
  form.skip = 0;
}

}  // namespace karvel
