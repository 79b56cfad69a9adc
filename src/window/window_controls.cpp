/*
 * Builds every control of the window at fixed pixel positions on one surface and sets the Tab
 * order they are reached in. The slot grid has one line per slot, each built by createSlotLine
 * from the row tops in `line_tops`, with the settings, printer and code-pane controls placed after
 * it down the right edge. The helpers (place, label, combo, field, button, slider) give each
 * widget its object name, geometry and font, and createWindowControls returns pointers to the
 * widgets the window binds. applyFocusOrder must run before appendRemainingControls, because the
 * second chain starts at `usb`, the last control of the first.
 */
#include "window/window_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <limits>

#include "form/element_catalogue.h"
#include "window/code_pane.h"
#include "window/field_edit.h"
#include "window/status_line.h"

namespace karvel {
namespace {

// Tops of the slot lines, slots 0 to 18, in pixels.
constexpr std::array<int, Form::slot_count> line_tops = {481, 501, 522, 542, 562, 582, 601, 620, 640, 659,
                                                         678, 699, 719, 739, 759, 779, 798, 818, 838};
constexpr int slider_drop = 6;  // the sliders sit 5 to 8 pixels below the line's top
constexpr int combo_rise = 2;   // the combo boxes stand a little higher

// Font and alignment for a control; a default Style leaves the widget's own font and gives labels
// left alignment.
struct Style {
  bool bold = false;
  int points = 0;  // 0: the system font's size
  Qt::Alignment alignment = {};
};

// Every control gets its object name and geometry here. The font is copied and changed only when
// bold or a point size is asked for, so a default Style keeps the inherited font.
template <typename W>
W* place(W* widget, const char* name, QRect geometry, Style style = {}) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(geometry);
  // A Style with a size but not bold still sets bold to false explicitly on the copied font.
  if (style.bold || style.points > 0) {
    QFont font = widget->font();
    font.setBold(style.bold);
    if (style.points > 0) font.setPointSize(style.points);
    widget->setFont(font);
  }
  return widget;
}

QLabel* label(QWidget* surface, const char* name, QRect geometry, const QString& text, Style style) {
  auto* l = place(new QLabel(text, surface), name, geometry, style);
  // The Style gives only the horizontal part; vertical centring is added either way, and with no
  // alignment the text sits left.
  l->setAlignment(style.alignment ? style.alignment | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
  return l;
}

// The box starts on its first entry, so a control reads the first item until the form sets it.
QComboBox* combo(QWidget* surface, const char* name, QRect geometry, const QStringList& entries, Style style = {}) {
  auto* c = place(new QComboBox(surface), name, geometry, style);
  c->setEditable(true);  // the text can also be typed
  // NoInsert keeps typed text out of the list, so the entries stay the ones given here.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->addItems(entries);
  c->setCurrentIndex(0);
  return c;
}

// A QLineEdit unless another edit type is named, as with FieldEdit for the masked fields.
template <typename E = QLineEdit>
E* field(QWidget* surface, const char* name, QRect geometry, Style style = {}) {
  auto* e = place(new E(surface), name, geometry, style);
  // Only a Style with an alignment changes the edit's alignment; otherwise the widget's default
  // stays.
  if (style.alignment) e->setAlignment(style.alignment);
  return e;
}

// The mask limits typing; no maximum length, which would also cut the
// form's own values when they are shown.
void mask(FieldEdit* field, const QString& mask) {
  field->setMask(mask);
  field->setMaxLength(std::numeric_limits<int>::max());
}

QPushButton* button(QWidget* surface, const char* name, QRect geometry, const QString& caption, Style style) {
  auto* b = place(new QPushButton(caption, surface), name, geometry, style);
  // Off so that a button taking the focus does not also take Enter; only `save`, made the default
  // below, answers Enter.
  b->setAutoDefault(false);
  return b;
}

QSlider* slider(QWidget* surface, const char* name, QRect geometry) {
  auto* s = place(new QSlider(Qt::Horizontal, surface), name, geometry);
  // A range of 0 to 0, so the slider can only hold 0 until a range is set on it.
  s->setRange(0, 0);
  s->setSingleStep(1);
  s->setPageStep(20);
  s->setTickPosition(QSlider::NoTicks);
  s->setTracking(false);  // live scrolling off: a drag reports on release
  return s;
}

// The `font` list: the catalogue's kinds in its order, but for those that
// count only when typed.
const QStringList& offeredKinds() {
  // Built on the first call only and kept for the program's life; every later call returns the
  // same list.
  static const QStringList kinds = [] {
    QStringList out;
    for (const ElementKind& kind : element_kinds()) {
      if (kind.offered) out << QString::fromUtf8(kind.name.data(), static_cast<qsizetype>(kind.name.size()));
    }
    return out;
  }();
  return kinds;
}

// Array members carry their slot in the name, "msg(3)".
QByteArray member(const char* array, int slot) { return QByteArray(array) + '(' + QByteArray::number(slot) + ')'; }

// Lays out line `i` along the row top line_tops[i], each control at a fixed left edge, in the
// order they overlap. For i = 0 the top is 481: the sliders at 487, the font combo at 479, the
// edits at 481.
SlotLine createSlotLine(QWidget* surface, int i) {
  const int top = line_tops[static_cast<std::size_t>(i)];
  const Style small{false, 10, Qt::AlignHCenter};
  SlotLine line;
  // member() returns a temporary QByteArray that converts to the `const char*` name; it lives
  // until the end of this statement, and place copies the name before then.
  line.row = slider(surface, member("row", i), QRect(10, top + slider_drop, 66, 16));
  line.column = slider(surface, member("column", i), QRect(88, top + slider_drop, 66, 17));
  if (i >= 3 && i <= 10) line.column->setFocusPolicy(Qt::NoFocus);
  line.font = combo(surface, member("font", i), QRect(162, top - combo_rise, 73, 20),
                    offeredKinds());
  line.height = field<FieldEdit>(surface, member("height", i), QRect(239, top, 27, 17), small);
  mask(line.height, QStringLiteral("##"));
  const int width_left = (i >= 8 && i <= 10) ? 270 : 271;
  line.width = field<FieldEdit>(surface, member("width", i), QRect(width_left, top, 27, 17), small);
  mask(line.width, QStringLiteral("##"));
  line.sd = field<FieldEdit>(surface, member("sd", i), QRect(316, top, 44, 17), small);
  mask(line.sd, QStringLiteral("#"));
  line.rot = combo(surface, member("rot", i), QRect(378, top, 56, 17), {"0", "-90", "+90", "180"}, {true});
  line.msg = field(surface, member("msg", i), QRect(439, top, 300, 17), {false, 10});
  line.msg->setMaxLength(std::numeric_limits<int>::max());  // no limit: Qt's default would cut at 32767
  // Over the end of `msg`, so created after it.
  line.get_file = button(surface, member("get_file", i), QRect(664, top, 100, 17), QStringLiteral("get graphics"),
                         {true});
  // Hidden when made; the button sits over the right end of `msg`, created later so it is drawn
  // above it.
  line.get_file->hide();
  line.inc = field<FieldEdit>(surface, member("inc", i), QRect(778, top, 44, 17), {false, 11, Qt::AlignHCenter});
  return line;
}

void createGridHeaders(QWidget* surface) {
  const Style header{false, 0, Qt::AlignHCenter};
  label(surface, "StaticText17", QRect(20, 465, 32, 20), QStringLiteral("row"), header);
  label(surface, "StaticText89", QRect(95, 464, 33, 20), QStringLiteral("col"), header);
  label(surface, "Label02", QRect(179, 458, 47, 20), QStringLiteral("font"), header);
  label(surface, "Label01", QRect(239, 458, 27, 20), QStringLiteral("ht"), header);
  label(surface, "Label03", QRect(271, 458, 27, 20), QStringLiteral("w"), header);
  label(surface, "Label05", QRect(302, 458, 71, 20), QStringLiteral("scale down"), header);
  label(surface, "Label04", QRect(374, 458, 56, 20), QStringLiteral("rotation"), header);
  label(surface, "StaticText18", QRect(413, 457, 120, 20), QStringLiteral("text"), header);
  label(surface, "Label06", QRect(764, 464, 71, 20), QStringLiteral("increment"), header);
}

}  // namespace

// Headers and slot lines come first, then the single controls; the object names given here are the
// names the controls carry.
WindowControls createWindowControls(QWidget* surface) {
  const Style bold{true};
  const Style boldCentred{true, 0, Qt::AlignHCenter};
  WindowControls c;

  createGridHeaders(surface);
  // One SlotLine per slot, indexed by slot, so c.lines[s] holds slot s's controls.
  for (int i = 0; i < Form::slot_count; ++i) c.lines[static_cast<std::size_t>(i)] = createSlotLine(surface, i);

  label(surface, "StaticText84", QRect(1180, 17, 58, 15), QStringLiteral("DPI"), boldCentred);
  c.dpi = combo(surface, "dpi", QRect(1233, 17, 80, 20), {"200", "300"});
  label(surface, "Label1", QRect(1220, 67, 41, 20), QStringLiteral("width"), bold);
  c.twidth = field<FieldEdit>(surface, "twidth", QRect(1265, 66, 48, 22));
  // Both ticket dimensions take one digit, a point and three decimals, such as "3.250".
  mask(c.twidth, QStringLiteral("#.###"));
  label(surface, "Label2", QRect(1220, 98, 41, 20), QStringLiteral("length"), bold);
  c.tlength = field<FieldEdit>(surface, "tlength", QRect(1265, 97, 48, 22));
  mask(c.tlength, QStringLiteral("#.###"));
  label(surface, "Label11", QRect(1185, 170, 58, 15), QStringLiteral("format"), boldCentred);
  c.encoding = combo(surface, "encoding", QRect(1242, 166, 71, 20), {"ANSI", "UTF8"}, bold);
  label(surface, "Label10", QRect(1258, 220, 53, 20), QStringLiteral("copies"), boldCentred);
  c.copies = field(surface, "copies", QRect(1258, 242, 55, 22), boldCentred);
  c.BevelButton1 = button(surface, "BevelButton1", QRect(1185, 276, 128, 87), QStringLiteral("PRINT"), {true, 20});
  c.connect = button(surface, "connect", QRect(1185, 367, 126, 29), QStringLiteral("connect IP"), bold);
  c.usb = place(new QCheckBox(QStringLiteral("USB"), surface), "usb", QRect(1118, 370, 64, 20), bold);
  c.ip_address = field(surface, "ip_address", QRect(1185, 399, 126, 22), boldCentred);
  label(surface, "Label09", QRect(1206, 417, 73, 20), QStringLiteral("IP address"), boldCentred);
  // Beside the address, out of the way of the preview: what the socket last
  // reported, so a failed connection says why. The window's own text size.
  // Ends above the printed view's zoom choice and copy stepper (y 420).
  c.printer_status = place(new StatusLine(surface), "printer_status", QRect(880, 397, 300, 22));

  c.BevelButton3 = button(surface, "BevelButton3", QRect(990, 449, 107, 22), QStringLiteral("clear fields"), bold);
  c.save = button(surface, "save", QRect(1128, 449, 80, 20), QStringLiteral("save"), bold);
  // With every other button's autoDefault off, Enter anywhere in the window presses save.
  c.save->setDefault(true);  // Enter presses it
  c.restore = button(surface, "restore", QRect(1233, 449, 80, 20), QStringLiteral("restore"), bold);
  c.hcode = place(new CodePane(surface), "hcode", QRect(990, 481, 321, 374), {false, 12});
  // Both scroll bars off and wrapping at words or anywhere, so the code stays within the pane's
  // 321 pixels of width.
  c.hcode->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  c.hcode->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  c.hcode->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

  // Over the grid's header line.
  c.error = label(surface, "error", QRect(480, 455, 259, 20), QStringLiteral("can't connect to ethernet"),
                  {true, 20, Qt::AlignHCenter});
  // Hidden until a failed connection shows it; it covers the middle of the grid's header line.
  c.error->hide();
  c.img = place(new QWidget(surface), "img", QRect(545, 37, 340, 267));
  c.img->hide();
  return c;
}

// Chains the controls with setTabOrder, each pair in turn: for every line its controls from row to
// get_file, then the right-edge controls, then every line's `inc`, and `usb` last. That is 19 × 9
// + 12 + 19 + 1 = 203 widgets linked by 202 calls when there are 19 slots.
void applyFocusOrder(const WindowControls& c) {
  QList<QWidget*> order;
  for (const SlotLine& line : c.lines) {
    order << line.row << line.column << line.font << line.height << line.width << line.sd << line.rot << line.msg
          << line.get_file;
  }
  order << c.dpi << c.twidth << c.tlength << c.hcode << c.BevelButton1 << c.ip_address << c.connect << c.BevelButton3
        << c.copies << c.encoding << c.save << c.restore;
  for (const SlotLine& line : c.lines) order << line.inc;
  order << c.usb;
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

namespace {

// The same controls applyFocusOrder chains, with `inc` inside each line; only membership matters
// here, as the list serves as the skip list.
QList<QWidget*> specifiedOrder(const WindowControls& c) {
  QList<QWidget*> order;
  for (const SlotLine& line : c.lines) {
    order << line.row << line.column << line.font << line.height << line.width << line.sd << line.rot << line.msg
          << line.get_file << line.inc;
  }
  order << c.dpi << c.twidth << c.tlength << c.hcode << c.BevelButton1 << c.ip_address << c.connect << c.BevelButton3
        << c.copies << c.encoding << c.save << c.restore << c.usb;
  return order;
}

// The controls under `parent` that Tab stops at, depth first: a control
// that takes the focus stands for everything inside it.
void collectTabStops(QWidget* parent, const QList<QWidget*>& skip, QList<QWidget*>& out) {
  // Children are visited in the order they were made, which sets the order the remaining stops are
  // appended in.
  for (QObject* child : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    // Top-level children such as dialogs are passed over, and so is every control already in the
    // specified order.
    if (!widget || widget->isWindow() || skip.contains(widget)) continue;
    // A widget that Tab stops at is taken whole and its children are not visited; one without Tab
    // focus, or one that hands its focus to a proxy, is searched for stops inside it.
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy()) {
      out << widget;
    } else {
      collectTabStops(widget, skip, out);
    }
  }
}

}  // namespace

void appendRemainingControls(const WindowControls& c, QWidget* surface) {
  const QList<QWidget*> specified = specifiedOrder(c);
  // Starts from usb, the end of applyFocusOrder's chain, so the collected controls follow it.
  QList<QWidget*> order{c.usb};
  collectTabStops(surface, specified, order);
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace karvel
