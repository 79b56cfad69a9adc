// The change rules of the form's controls. Each starts with the `update`
// test: while it reads "no" (a settings restore is filling the form) no rule
// does anything.

#include "form/element_catalogue.h"
#include "form/form.h"
#include "form/slot_limits.h"
#include "form/utf8.h"

namespace karvel {
namespace {

bool guards_message(std::string_view kind) {
  const ElementKind* k = find_element_kind(kind);
  return k != nullptr && k->ascii_only;
}

bool takes_graphic_file(std::string_view kind) {
  const ElementKind* k = find_element_kind(kind);
  return k != nullptr && k->takes_graphic_file;
}

}  // namespace

void Form::row_or_column_rule() {
  if (updates_silenced()) return;
  request_repaint();
}

void Form::rot_rule() {
  if (updates_silenced()) return;
  request_repaint();
}

void Form::font_rule(int slot) {
  if (updates_silenced()) return;
  FieldSlot& s = slots_.at(static_cast<std::size_t>(slot));
  bool visible = takes_graphic_file(s.font);
  if (visible != s.get_file_visible) {
    s.get_file_visible = visible;
    notify(GetFileVisibilityChanged{slot});
  }
  request_repaint();
}

// Removing a trailing character above 127 is itself a text change that runs
// the rule again, until the last character is plain or the message empty.
// That chain ends in the same text as cutting every such trailing character
// at once, so it is done in one step: one change and one repaint request,
// which keeps a long pasted text from repainting once per character.
void Form::msg_rule(int slot) {
  if (updates_silenced()) return;
  FieldSlot& s = slots_.at(static_cast<std::size_t>(slot));
  if (guards_message(s.font)) {
    std::string_view kept = s.msg;
    while (utf8::last_code(kept) > 127) kept = utf8::drop_last(kept);
    if (kept.size() != s.msg.size()) {
      s.msg.resize(kept.size());
      slot_changed(SlotField::msg, slot);
    }
  }
  if (skip == 1) return;
  request_repaint();
}

void Form::lose_focus(SlotField field, int /*slot*/) {
  if (field != SlotField::height && field != SlotField::width && field != SlotField::sd && field != SlotField::inc) {
    return;
  }
  if (updates_silenced()) return;
  request_repaint();
}

void Form::lose_focus(Setting s) {
  if (updates_silenced()) return;
  if (s == Setting::twidth) {
    recompute_row_limits();
  } else if (s == Setting::tlength) {
    recompute_column_limits();
  } else {
    return;
  }
  request_repaint();
}

void Form::resolution_rule() {
  if (updates_silenced()) return;
  recompute_column_limits();
  recompute_row_limits();
  request_repaint();
}

void Form::recompute_row_limits() {
  int limit = row_limit(twidth_, dpi_);
  for (int i = 0; i < slot_count; ++i) set_row_maximum(i, limit);
}

void Form::recompute_column_limits() {
  int limit = column_limit(tlength_, dpi_);
  for (int i = 0; i < slot_count; ++i) set_column_maximum(i, limit);
}

void Form::clear_fields() {
  skip = 1;
  for (int i = 0; i < slot_count; ++i) set_text(SlotField::msg, i, "");
  skip = 0;
  // Slot 18 was emptied above, so this is always a text change and makes the
  // procedure's one repaint request, even when it held " " before.
  set_text(SlotField::msg, slot_count - 1, " ");
}

}  // namespace karvel
