#pragma once
// The controls bound to the form: an edit goes to the form as bytes, and
// each change notice of the form shows the new value in its control, never
// echoing back to the control the edit came from. "clear fields" is one
// step of the form history.

#include <QObject>
#include <functional>
#include <string>

#include "form/field_change.h"
#include "form/form.h"

class QWidget;

namespace karvel {

class WindowParts;

class FormBinding : public QObject {
  Q_OBJECT

 public:
  // Shows the form's values at once; the controls report their edits from
  // connectControls() on.
  explicit FormBinding(WindowParts& parts, QObject* parent = nullptr);

  void connectControls();
  // One change notice of the form.
  void showChange(const FieldChange& change);
  // Every control shows the form's value again.
  void showForm();

 private:
  void connectSlotLine(int slot);
  void forwardText(QWidget* control, const QString& text, const std::function<void(std::string)>& store);
  bool isEcho(const QWidget* control, const std::string& value) const;
  template <typename Control, typename Signal>
  void forwardSetting(Control* control, Signal signal, Setting setting);
  template <typename Control>
  void showTextOf(Control* control, const std::string& value);
  void showSlotField(SlotField field, int slot);
  void showSetting(Setting setting);

  WindowParts& parts_;
  Form& form_;
  // The control whose edit the form is taking, and the bytes it sent.
  struct Echo {
    const QWidget* control = nullptr;
    std::string bytes;
  };
  Echo echo_;
};

}  // namespace karvel
