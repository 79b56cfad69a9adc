#pragma once
// The controls of the window `main`, as typed members under their own
// names. The window owns them through Qt's
// parent chain; these are plain pointers into it.

#include <array>

#include "form/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace karvel {

class CodePane;
class FieldEdit;
class StatusLine;

// One line of the slot grid: one member of each control array.
struct SlotLine {
  QSlider* row = nullptr;
  QSlider* column = nullptr;
  QComboBox* font = nullptr;
  FieldEdit* height = nullptr;
  FieldEdit* width = nullptr;
  FieldEdit* sd = nullptr;
  QComboBox* rot = nullptr;
  QLineEdit* msg = nullptr;
  QPushButton* get_file = nullptr;
  FieldEdit* inc = nullptr;
};

struct WindowControls {
  // Settings and printer controls down the right edge.
  QComboBox* dpi = nullptr;
  FieldEdit* twidth = nullptr;
  FieldEdit* tlength = nullptr;
  QComboBox* encoding = nullptr;
  QLineEdit* copies = nullptr;
  QPushButton* BevelButton1 = nullptr;  // PRINT
  QPushButton* connect = nullptr;
  QCheckBox* usb = nullptr;
  QLineEdit* ip_address = nullptr;
  StatusLine* printer_status = nullptr;  // the last socket error, printer reply or file problem
  // The code pane and the buttons above it.
  QPushButton* BevelButton3 = nullptr;  // clear fields
  QPushButton* save = nullptr;
  QPushButton* restore = nullptr;
  CodePane* hcode = nullptr;
  // Other single controls.
  QLabel* error = nullptr;
  QWidget* img = nullptr;  // hidden canvas, never shown

  std::array<SlotLine, Form::slot_count> lines{};
};

// Creates every control and label of the window on `surface` at its place,
// with its captions, fonts, entries, masks and focus rules, and returns the
// ones the window binds. Values come later, from the form.
WindowControls createWindowControls(QWidget* surface);

// The keyboard focus order of the window.
void applyFocusOrder(const WindowControls& controls);

// After the order above, every other control on `surface` that Tab
// reaches (the window's additions: the print target, the merge bar, the
// printed view's zoom and stepper, the status line), once each, in the
// order they were made.
void appendRemainingControls(const WindowControls& controls, QWidget* surface);

}  // namespace karvel
