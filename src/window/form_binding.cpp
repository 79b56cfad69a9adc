/*
 * Controls and the form are joined both ways. Each control signal notes the edit in the form
 * history, then passes its value to a Form setter: text as bytes through forwardText, slider
 * positions as ints. Each FieldChange notice is routed by showChange to a show function, which
 * copies the form's value into its control with the control's signals blocked. forwardText keeps
 * the sending control and its bytes in echo_ for the length of the store call. A notice raised by
 * that same edit is then recognised by isEcho and leaves the control being typed in untouched.
 */
#include "window/form_binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "window/field_edit.h"
#include "window/field_text.h"
#include "window/form_history.h"
#include "window/window_parts.h"

namespace karvel {
namespace {

// A field that shows bytes which are not UTF-8 says so when pointed at.
void markRawBytes(QWidget* control, const QString& shown) {
  // The hint is built once, so the comparison below finds the same string each time and clears
  // only a tooltip this code set.
  static const QString hint = QObject::tr("holds bytes that are not UTF-8, shown as %1 to %2; they are kept as they are")
                                  .arg(QChar(first_raw_byte_char))
                                  .arg(QChar(last_raw_byte_char));
  if (holdsRawBytes(shown)) {
    control->setToolTip(hint);
  } else if (control->toolTip() == hint) {
    control->setToolTip(QString());
  }
}

// Model → control copies: only when the control shows something else, and
// with the control's signals blocked so that nothing echoes back. A masked
// field shows the whole value: the mask only limits typing.
void showText(QLineEdit* field, const std::string& text) {
  QString value = fieldText(text);
  // Returning when the text already matches leaves the cursor and selection as they are while the
  // operator types.
  if (field->text() == value) return;
  QSignalBlocker blocker(field);
  // The cursor position is kept and clamped to the new length: a cursor at 7 in a value that
  // becomes 4 characters long moves to 4.
  int cursor = field->cursorPosition();
  if (auto* edit = qobject_cast<FieldEdit*>(field)) {
    edit->showValue(value);
  } else {
    field->setText(value);
  }
  field->setCursorPosition(std::min(cursor, static_cast<int>(value.size())));
  markRawBytes(field, value);
}

void showText(QComboBox* box, const std::string& text) {
  QString value = fieldText(text);
  if (box->currentText() == value) return;
  QSignalBlocker blocker(box);
  // The value is looked up as an exact, case-sensitive entry. When no entry matches, or the box
  // still shows something else, the value is set as its edit text.
  int entry = box->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (entry >= 0) box->setCurrentIndex(entry);
  if (box->currentText() != value) box->setEditText(value);
  markRawBytes(box, value);
}

void showSlider(QSlider* slider, const Slider& value) {
  // A negative maximum from the form is raised to 0, so setRange never gets a range that ends
  // below 0.
  const int maximum = std::max(value.maximum(), 0);
  if (slider->maximum() == maximum && slider->value() == value.value()) return;
  QSignalBlocker blocker(slider);
  slider->setRange(0, maximum);
  slider->setValue(value.value());
}

}  // namespace

// The controls are filled before connectControls has connected anything, so this first fill sends
// nothing back to the form.
FormBinding::FormBinding(WindowParts& parts, QObject* parent) : QObject(parent), parts_(parts), form_(parts.form) {
  showForm();
}

void FormBinding::connectControls() {
  const WindowControls& c = parts_.controls;
  for (int i = 0; i < Form::slot_count; ++i) connectSlotLine(i);

  forwardSetting(c.dpi, &QComboBox::currentTextChanged, Setting::dpi);
  forwardSetting(c.twidth, &QLineEdit::textChanged, Setting::twidth);
  // Ticket width and length are stored as typed; their rule runs when the field loses the focus.
  connect(c.twidth, &FieldEdit::focusLost, this, [this] { form_.lose_focus(Setting::twidth); });
  forwardSetting(c.tlength, &QLineEdit::textChanged, Setting::tlength);
  connect(c.tlength, &FieldEdit::focusLost, this, [this] { form_.lose_focus(Setting::tlength); });
  forwardSetting(c.copies, &QLineEdit::textChanged, Setting::copies);
  forwardSetting(c.encoding, &QComboBox::currentTextChanged, Setting::encoding);
  forwardSetting(c.ip_address, &QLineEdit::textChanged, Setting::ip_address);
  // The check box stores a bool rather than bytes, so it does not go through forwardText or the
  // echo check.
  connect(c.usb, &QCheckBox::toggled, this, [this](bool on) {
    parts_.history->noteEdit(parts_.controls.usb);
    form_.set_usb(on);
  });
  // The clear is handed to parts_.historyStep instead of noting an edit of one control.
  connect(c.BevelButton3, &QPushButton::clicked, this,
          [this] { parts_.historyStep([this] { form_.clear_fields(); }); });
}

// An edit goes to the form as bytes. While the form takes it, the control
// is the source: the change notice that comes back for it finds the same
// bytes and leaves the control alone.
void FormBinding::forwardText(QWidget* control, const QString& text, const std::function<void(std::string)>& store) {
  markRawBytes(control, text);
  parts_.history->noteEdit(control);
  // The echo already in place is set aside and then restored. A store that sets off another
  // control's edit inside it therefore does not drop the outer control's guard once the inner one
  // returns.
  Echo outer = std::move(echo_);
  std::string bytes = formBytes(text);
  echo_ = {control, bytes};
  store(std::move(bytes));
  echo_ = std::move(outer);
}

bool FormBinding::isEcho(const QWidget* control, const std::string& value) const {
  // A null control never matches, so the empty echo_ outside any store blocks no notice.
  return control && control == echo_.control && value == echo_.bytes;
}

template <typename Control, typename Signal>
void FormBinding::forwardSetting(Control* control, Signal signal, Setting setting) {
  connect(control, signal, this, [this, control, setting](const QString& text) {
    forwardText(control, text, [this, setting](std::string bytes) { form_.set_setting(setting, std::move(bytes)); });
  });
}

void FormBinding::connectSlotLine(int i) {
  const SlotLine& line = parts_.controls.lines[static_cast<std::size_t>(i)];
  // Slider positions go to the form as ints without an echo guard; showSlider instead returns
  // early when the slider already shows the form's value.
  connect(line.row, &QSlider::valueChanged, this, [this, i, slider = line.row](int value) {
    parts_.history->noteEdit(slider);
    form_.set_row(i, value);
  });
  connect(line.column, &QSlider::valueChanged, this, [this, i, slider = line.column](int value) {
    parts_.history->noteEdit(slider);
    form_.set_column(i, value);
  });

  // text builds, for one control and field of slot i, the handler that forwards the control's text
  // to set_text.
  auto text = [this, i](QWidget* control, SlotField field) {
    return [this, i, control, field](const QString& value) {
      forwardText(control, value, [this, i, field](std::string bytes) { form_.set_text(field, i, std::move(bytes)); });
    };
  };
  connect(line.font, &QComboBox::currentTextChanged, this, text(line.font, SlotField::font));
  connect(line.rot, &QComboBox::currentTextChanged, this, text(line.rot, SlotField::rot));
  connect(line.msg, &QLineEdit::textChanged, this, text(line.msg, SlotField::msg));

  // Stored as typed; their rule runs when the field loses the focus.
  const std::pair<FieldEdit*, SlotField> onFocusLoss[] = {
      {line.height, SlotField::height}, {line.width, SlotField::width}, {line.sd, SlotField::sd}, {line.inc, SlotField::inc}};
  for (const auto& [edit, field] : onFocusLoss) {
    connect(edit, &QLineEdit::textChanged, this, text(edit, field));
    // field is copied into the capture because structured bindings cannot be captured by a lambda
    // before C++20.
    connect(edit, &FieldEdit::focusLost, this, [this, i, field = field] { form_.lose_focus(field, i); });
  }
}

void FormBinding::showChange(const FieldChange& change) {
  if (const auto* c = std::get_if<SlotFieldChanged>(&change)) {
    showSlotField(c->field, c->slot);
  } else if (const auto* c = std::get_if<SettingChanged>(&change)) {
    showSetting(c->setting);
  } else if (const auto* c = std::get_if<GetFileVisibilityChanged>(&change)) {
    // The get-file button's visibility has no SlotField, so its notice sets the button directly
    // from the slot's flag.
    parts_.controls.lines[static_cast<std::size_t>(c->slot)].get_file->setVisible(form_.slot(c->slot).get_file_visible);
  }
}

void FormBinding::showSlotField(SlotField field, int slot) {
  const SlotLine& line = parts_.controls.lines[static_cast<std::size_t>(slot)];
  const FieldSlot& values = form_.slot(slot);
  switch (field) {
    case SlotField::row: showSlider(line.row, values.row); break;
    case SlotField::column: showSlider(line.column, values.column); break;
    case SlotField::font: showTextOf(line.font, values.font); break;
    case SlotField::height: showTextOf(line.height, values.height); break;
    case SlotField::width: showTextOf(line.width, values.width); break;
    case SlotField::sd: showTextOf(line.sd, values.sd); break;
    case SlotField::rot: showTextOf(line.rot, values.rot); break;
    case SlotField::msg: showTextOf(line.msg, values.msg); break;
    case SlotField::inc: showTextOf(line.inc, values.inc); break;
  }
}

void FormBinding::showSetting(Setting setting) {
  const WindowControls& c = parts_.controls;
  const std::string& value = form_.setting(setting);
  switch (setting) {
    case Setting::dpi: showTextOf(c.dpi, value); break;
    case Setting::twidth: showTextOf(c.twidth, value); break;
    case Setting::tlength: showTextOf(c.tlength, value); break;
    case Setting::copies: showTextOf(c.copies, value); break;
    case Setting::encoding: showTextOf(c.encoding, value); break;
    case Setting::ip_address: showTextOf(c.ip_address, value); break;
  }
}

template <typename Control>
void FormBinding::showTextOf(Control* control, const std::string& value) {
  // During the control's own edit the form reports the bytes it just sent, so rewriting the
  // control would reset its cursor for nothing.
  if (isEcho(control, value)) return;  // it shows these bytes already
  showText(control, value);
}

void FormBinding::showForm() {
  const WindowControls& c = parts_.controls;
  for (int i = 0; i < Form::slot_count; ++i) {
    for (SlotField field : {SlotField::row, SlotField::column, SlotField::font, SlotField::height, SlotField::width,
                            SlotField::sd, SlotField::rot, SlotField::msg, SlotField::inc}) {
      showSlotField(field, i);
    }
    // Visibility is not among the slot fields looped over above, so it is set here for each slot.
    c.lines[static_cast<std::size_t>(i)].get_file->setVisible(form_.slot(i).get_file_visible);
  }
  for (Setting setting : {Setting::dpi, Setting::twidth, Setting::tlength, Setting::copies, Setting::encoding,
                          Setting::ip_address}) {
    showSetting(setting);
  }
  // Blocking the check box keeps setChecked from emitting toggled, which would note an edit and
  // store the same value again.
  QSignalBlocker blocker(c.usb);
  c.usb->setChecked(form_.usb());
}

}  // namespace karvel
