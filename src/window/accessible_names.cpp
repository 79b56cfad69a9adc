/*
 * Sets what assistive technology reads for the window's controls. `installAccessibleNames`
 * registers a factory so that any combo box with an accessible name is read by that name rather
 * than by its current text. `nameControls` then names and describes every slot row and form
 * control through `name`, which sends combo boxes through `nameComboBox`. That drops any interface
 * Qt already built for the box, so the factory builds it again once the name is set. Finally,
 * `nameControls` binds the visible labels, found by object name, to the fields they caption.
 */
#include "window/accessible_names.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "window/code_pane.h"
#include "window/field_edit.h"
#include "window/status_line.h"
#include "window/window_controls.h"

namespace karvel {
namespace {

// The names and descriptions are translated as this context's texts.
struct Said {
  Q_DECLARE_TR_FUNCTIONS(karvel::AccessibleNames)
};

// Combo boxes take the longer path because one may already have an interface built while it had no
// name. That interface would keep reading the current text.
void name(QWidget* control, const QString& name, const QString& description) {
  if (auto* box = qobject_cast<QComboBox*>(control)) {
    nameComboBox(box, name, description);
    return;
  }
  control->setAccessibleName(name);
  control->setAccessibleDescription(description);
}

// Qt names a combo box by its current text on Linux; a box given a name
// of its own is read by that name, its text as its value.
class NamedComboBox : public QAccessibleWidget {
 public:
  // The widget stays the combo box itself; only the Name and Value texts differ from Qt's own.
  explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}
  QString text(QAccessible::Text t) const override {
    auto* box = static_cast<QComboBox*>(widget());
    switch (t) {
      // An empty accessible name falls back to the current text, the same as Qt's default reading.
      case QAccessible::Name: return box->accessibleName().isEmpty() ? box->currentText() : box->accessibleName();
      case QAccessible::Value: return box->currentText();
      default: return QAccessibleWidget::text(t);
    }
  }
};

// The `&&` binds before the `||`s. No interface is made, and Qt's default applies, when the object
// is not a combo box, when the box has no name, or when its class name does not start with
// "QComboBox" and it does not inherit karvel::PrintTarget.
QAccessibleInterface* namedComboBoxes(const QString& className, QObject* object) {
  auto* box = qobject_cast<QComboBox*>(object);
  if (!box || box->accessibleName().isEmpty() || !className.startsWith(QLatin1String("QComboBox")) &&
                                                     !box->inherits("karvel::PrintTarget")) {
    return nullptr;
  }
  return new NamedComboBox(box);
}

void bind(QWidget* surface, const char* label, QWidget* field) {
  // A label that is not found under that object name is skipped silently, and the field keeps only
  // its accessible name.
  if (auto* l = surface->findChild<QLabel*>(QString::fromLatin1(label))) l->setBuddy(field);
}

}  // namespace

void installAccessibleNames() {
  // The static is initialised once per process, so repeated calls never install the factory twice.
  static const bool installed = [] {
    QAccessible::installFactory(namedComboBoxes);
    return true;
  }();
  (void)installed;
}

void nameComboBox(QComboBox* box, const QString& name, const QString& description) {
  // Read as Qt reads any box until now: made again, by name.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(box)) {
    // The cached interface is dropped before the name is set. The next query then goes through the
    // factory, which sees the name.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
  box->setAccessibleName(name);
  box->setAccessibleDescription(description);
  // Only editable boxes have a line edit; a non-editable box gets its name and description on the
  // box alone.
  if (box->lineEdit()) {  // an editable box's own line edit is a field of its own to AT-SPI
    box->lineEdit()->setAccessibleName(name);
    box->lineEdit()->setAccessibleDescription(description);
  }
}

// A control with a caption of its own is named by that caption, the same
// in every language as the caption is.
void nameControls(const WindowControls& c, QWidget* surface) {
  // Slots are numbered from 0 by their index in `c.lines`, so the first slot is read as "slot 0
  // row".
  for (int i = 0; i < static_cast<int>(c.lines.size()); ++i) {
    const SlotLine& line = c.lines[static_cast<std::size_t>(i)];
    auto slot = [i](const QString& what) { return what.arg(i); };
    name(line.row, slot(Said::tr("slot %1 row")), Said::tr("the slot's distance from the top of the ticket, in dots"));
    name(line.column, slot(Said::tr("slot %1 column")),
         Said::tr("the slot's distance from the left of the ticket, in dots"));
    name(line.font, slot(Said::tr("slot %1 font")),
         Said::tr("the slot's element kind: a font, a barcode, a QR code or a graphic"));
    name(line.height, slot(Said::tr("slot %1 height")), Said::tr("height magnification"));
    name(line.width, slot(Said::tr("slot %1 width")), Said::tr("width magnification"));
    name(line.sd, slot(Said::tr("slot %1 scale down")), Said::tr("scale-down factor"));
    name(line.rot, slot(Said::tr("slot %1 rotation")), Said::tr("rotation in degrees"));
    name(line.msg, slot(Said::tr("slot %1 text")), Said::tr("the slot's text or data"));
    name(line.get_file, slot(Said::tr("slot %1 get graphics")), Said::tr("choose the slot's graphic file"));
    name(line.inc, slot(Said::tr("slot %1 increment")),
         Said::tr("how much the slot's serial number changes from ticket to ticket"));
  }
  name(c.dpi, Said::tr("printer resolution"), Said::tr("dots per inch"));
  name(c.twidth, Said::tr("ticket width"), Said::tr("in inches"));
  name(c.tlength, Said::tr("ticket length"), Said::tr("in inches"));
  name(c.encoding, QStringLiteral("format"), Said::tr("the text encoding of the job"));
  name(c.copies, QStringLiteral("copies"), Said::tr("number of tickets PRINT sends"));
  name(c.BevelButton1, QStringLiteral("PRINT"), Said::tr("sends the job to the printer"));
  name(c.connect, QStringLiteral("connect IP"), Said::tr("connects to the printer address"));
  name(c.usb, QStringLiteral("USB"),
       Said::tr("prints through the system's print dialog instead of the printer address"));
  name(c.ip_address, Said::tr("printer address"),
       Said::tr("the printer's IP address; its colour shows the connection"));
  name(c.BevelButton3, QStringLiteral("clear fields"), Said::tr("empties every slot's text"));
  name(c.save, QStringLiteral("save"), Said::tr("saves the form to a settings file"));
  name(c.restore, QStringLiteral("restore"), Said::tr("restores the form from a settings file"));
  name(c.hcode, Said::tr("ticket code"),
       Said::tr("the printer code of the ticket; Tab types a tab, Ctrl+Tab moves on"));
  // The status line gets only a name, with no description, and does not go through `name`.
  c.printer_status->setAccessibleName(Said::tr("status"));
  // Each label's object name pairs it with the field it captions, so focusing a label's mnemonic
  // moves focus to that field.
  bind(surface, "StaticText84", c.dpi);
  bind(surface, "Label1", c.twidth);
  bind(surface, "Label2", c.tlength);
  bind(surface, "Label11", c.encoding);
  bind(surface, "Label10", c.copies);
  bind(surface, "Label09", c.ip_address);
}

}  // namespace karvel
