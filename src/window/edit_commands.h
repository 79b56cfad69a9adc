#pragma once
// The Edit menu's commands, applied to the text field, combo box text or
// text area that has the keyboard focus, exactly as the keyboard would edit
// it, so the same change signals (and so the same rules) follow.

class QWidget;

namespace karvel {

enum class EditCommand { undo, cut, copy, paste, clear, selectAll };

// False when `focus` holds no editable text.
bool applyEditCommand(QWidget* focus, EditCommand command);

}  // namespace karvel
