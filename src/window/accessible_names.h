#pragma once
// What a screen reader says of each control of the window: its accessible
// name ("slot 3 row", "copies", "printer address") and a description of
// what it holds, and the visible labels bound to the fields they name
// (QLabel::setBuddy). The captions and places of the controls stay as
// they are; only the names that assistive technology reads are set.

class QComboBox;
class QString;
class QWidget;

namespace karvel {

struct WindowControls;

// Before the first control is made: a box with a name of its own is read by
// that name (Qt reads a combo box by its current text).
void installAccessibleNames();
void nameControls(const WindowControls& controls, QWidget* surface);
// A box read by `name` rather than by its current text.
void nameComboBox(QComboBox* box, const QString& name, const QString& description);

}  // namespace karvel
