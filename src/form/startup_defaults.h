#pragma once
// The form as the window opens it. The socket and the window's own steps
// (closing the socket, showing the window, the first connection) come
// before these and belong to the window and the printer link.

namespace karvel {

class Form;

// Slot limits from the ticket size, then the demonstration ticket, with
// `skip` at 1 while the messages are written. The change rules fire as the
// writes happen.
void apply_startup_defaults(Form& form);

// Only the slot limits: the design-time form without the demonstration.
void apply_startup_limits(Form& form);

// Keyboard focus order of the slot grid: a slot's row, column, font,
// height, width, scale-down, rotation, message and graphic button, then the
// next slot; the increments come after every single control.
enum class SlotField;
int slot_tab_index(SlotField field, int slot);
int get_file_tab_index(int slot);

}  // namespace karvel
