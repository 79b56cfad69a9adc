// The window's controls at design time: place, caption or
// content, weight, size and visibility, one table row per control.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <array>
#include <limits>

#include "window/field_edit.h"
#include "window/main_window.h"
#include "window/mask_validator.h"
#include "window/ticket_surface.h"

using karvel::MainWindow;

namespace {

// Reduces each widget kind to the text the table compares: a slider gives its value as a number,
// and any other kind, such as the plain img QWidget, gives an empty string.
QString shownText(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
  if (auto* s = qobject_cast<QSlider*>(w)) return QString::number(s->value());
  return {};
}

// Slot line tops.
constexpr std::array<int, 19> tops = {481, 501, 522, 542, 562, 582, 601, 620, 640, 659,
                                      678, 699, 719, 739, 759, 779, 798, 818, 838};

// Builds a slot control's object name; for example, member("row", 3) gives "row(3)".
QString member(const char* array, int slot) { return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(slot); }

}  // namespace

class WindowControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void window() {
    // A separate window is built and shown here so that its title, size and flags are read from an
    // exposed window.
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.objectName(), QStringLiteral("main"));
    QCOMPARE(w.windowTitle(), QStringLiteral("karvel viewer 006"));
    QCOMPARE(w.centralWidget()->size(), QSize(1333, 871));
    QCOMPARE(w.minimumSize(), QSize(64, 64));
    QCOMPARE(w.maximumSize(), QSize(32000, 32000));
    // The maximize button is left out, while the minimize and close buttons are kept.
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
  }

  void designTimeControls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("points");  // 0: the system font's size
    QTest::addColumn<bool>("visible");
    // Each data row is named after its control; visible defaults to true, so only controls that
    // start hidden pass false.
    auto row = [](const QString& name, const char* kind, QRect geometry, const QString& text, bool bold, int points,
                  bool visible = true) {
      QTest::newRow(qPrintable(name)) << name << QString::fromLatin1(kind) << geometry << text << bold << points
                                      << visible;
    };
    // Settings and printer controls.
    row("StaticText84", "QLabel", {1180, 17, 58, 15}, "DPI", true, 0);
    row("dpi", "QComboBox", {1233, 17, 80, 20}, "200", false, 0);
    row("Label1", "QLabel", {1220, 67, 41, 20}, "width", true, 0);
    row("twidth", "karvel::FieldEdit", {1265, 66, 48, 22}, "3.25", false, 0);
    row("Label2", "QLabel", {1220, 98, 41, 20}, "length", true, 0);
    row("tlength", "karvel::FieldEdit", {1265, 97, 48, 22}, "6.0", false, 0);
    row("Label11", "QLabel", {1185, 170, 58, 15}, "format", true, 0);
    row("encoding", "QComboBox", {1242, 166, 71, 20}, "ANSI", true, 0);
    row("Label10", "QLabel", {1258, 220, 53, 20}, "copies", true, 0);
    row("copies", "QLineEdit", {1258, 242, 55, 22}, "1", true, 0);
    row("BevelButton1", "QPushButton", {1185, 276, 128, 87}, "PRINT", true, 20);
    row("connect", "QPushButton", {1185, 367, 126, 29}, "connect IP", true, 0);
    row("usb", "QCheckBox", {1118, 370, 64, 20}, "USB", true, 0);
    row("ip_address", "QLineEdit", {1185, 399, 126, 22}, "127.0.0.1", true, 0);
    row("Label09", "QLabel", {1206, 417, 73, 20}, "IP address", true, 0);
    // The code pane and the buttons above it.
    row("BevelButton3", "QPushButton", {990, 449, 107, 22}, "clear fields", true, 0);
    row("save", "QPushButton", {1128, 449, 80, 20}, "save", true, 0);
    row("restore", "QPushButton", {1233, 449, 80, 20}, "restore", true, 0);
    row("hcode", "karvel::CodePane", {990, 481, 321, 374}, "", false, 12);
    // Other single controls.
    row("error", "QLabel", {480, 455, 259, 20}, "can't connect to ethernet", true, 20, false);
    row("img", "QWidget", {545, 37, 340, 267}, "", false, 0, false);
    // Grid headers.
    row("StaticText17", "QLabel", {20, 465, 32, 20}, "row", false, 0);
    row("StaticText89", "QLabel", {95, 464, 33, 20}, "col", false, 0);
    row("Label02", "QLabel", {179, 458, 47, 20}, "font", false, 0);
    row("Label01", "QLabel", {239, 458, 27, 20}, "ht", false, 0);
    row("Label03", "QLabel", {271, 458, 27, 20}, "w", false, 0);
    row("Label05", "QLabel", {302, 458, 71, 20}, "scale down", false, 0);
    row("Label04", "QLabel", {374, 458, 56, 20}, "rotation", false, 0);
    row("StaticText18", "QLabel", {413, 457, 120, 20}, "text", false, 0);
    row("Label06", "QLabel", {764, 464, 71, 20}, "increment", false, 0);
    // The slot grid: sliders 6 pixels below the line's top, combo boxes of
    // the element kind 2 above it.
    for (int i = 0; i < 19; ++i) {
      // Each slot's controls take their top from the table; for slot 0 at 481, the row slider sits
      // at y 487 and the font box at 479.
      const int top = tops[static_cast<std::size_t>(i)];
      row(member("row", i), "QSlider", {10, top + 6, 66, 16}, "0", false, 0);
      row(member("column", i), "QSlider", {88, top + 6, 66, 17}, "0", false, 0);
      row(member("font", i), "QComboBox", {162, top - 2, 73, 20}, "F2", false, 0);
      row(member("height", i), "karvel::FieldEdit", {239, top, 27, 17}, "1", false, 10);
      // Slots 8 to 10 have their width field one pixel further left, at x 270 instead of 271.
      row(member("width", i), "karvel::FieldEdit", {(i >= 8 && i <= 10) ? 270 : 271, top, 27, 17}, "1", false, 10);
      row(member("sd", i), "karvel::FieldEdit", {316, top, 44, 17}, "1", false, 10);
      row(member("rot", i), "QComboBox", {378, top, 56, 17}, "0", true, 0);
      row(member("msg", i), "QLineEdit", {439, top, 300, 17}, "", false, 10);
      // The get graphics button overlaps the right end of the text field, which reaches x 739, and
      // it starts hidden.
      row(member("get_file", i), "QPushButton", {664, top, 100, 17}, "get graphics", true, 0, false);
      row(member("inc", i), "karvel::FieldEdit", {778, top, 44, 17}, "", false, 11);
    }
  }
  void designTimeControls() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(int, points);
    QFETCH(bool, visible);
    // Only direct children of the surface are searched, so a control nested any deeper fails with
    // "no such control".
    auto* control = window_.surface()->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY2(control, "no such control");
    // The class name is compared exactly, so a karvel::FieldEdit field must report that class, not
    // just its base class.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(shownText(control), text);
    QCOMPARE(control->font().bold(), bold);
    // A points value of 0 stands for the application font's size.
    QCOMPARE(control->font().pointSize(), points ? points : QApplication::font().pointSize());
    // isVisibleTo tests visibility relative to the surface, which works even though the member
    // window is never shown.
    QCOMPARE(control->isVisibleTo(window_.surface()), visible);
  }

  void entriesOfTheComboBoxes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("dpi") << "dpi" << QStringList{"200", "300"};
    QTest::newRow("encoding") << "encoding" << QStringList{"ANSI", "UTF8"};
    QTest::newRow("rot(0)") << "rot(0)" << QStringList{"0", "-90", "+90", "180"};
    QTest::newRow("font(18)") << "font(18)"
                              << QStringList{"F2",    "F3",     "F6",      "F9",   "F10",   "F11",  "F12",
                                             "F13",   "RTF1",   "RTF2",    "RTF3", "RTF4",  "RTF5", "RTF6",
                                             "RTF7",  "RTF8",   "RTF9",    "RTF10", "I25",  "UPC",  "EAN13",
                                             "code39", "code128", "QR4",   "QR6",  "QR8",   "BMP",  "PCX"};
  }
  void entriesOfTheComboBoxes() {
    QFETCH(QString, name);
    QFETCH(QStringList, entries);
    auto* box = window_.surface()->findChild<QComboBox*>(name);
    QVERIFY(box);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
    QCOMPARE(shown, entries);
    // Every box starts on its first entry, which matches the design table's text, such as 200,
    // ANSI, 0 and F2.
    QCOMPARE(box->currentIndex(), 0);
    QVERIFY(box->isEditable());  // other values can be typed
  }

  void masks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mask");  // empty: no mask
    // The mask limits typing; a length limit would also cut the form's
    // own values when shown, so the masked fields have none.
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("typed");
    // The masked fields and msg must report INT_MAX, which raises the limit past QLineEdit's
    // default of 32767; inc(4) keeps that default.
    const int none = std::numeric_limits<int>::max();
    // Typing "3.1259" into #.### keeps 3.125, because the fourth decimal has no place; "12.5" in
    // tlength gives 1.5, because the mask allows one digit before the point.
    QTest::newRow("twidth") << "twidth" << "#.###" << none << "3.1259" << "3.125";
    QTest::newRow("tlength") << "tlength" << "#.###" << none << "12.5" << "1.5";
    QTest::newRow("height(0)") << "height(0)" << "##" << none << "123" << "12";
    // The letter x is refused, and 7 finds no third place, so only 98 is left.
    QTest::newRow("width(9)") << "width(9)" << "##" << none << "9x87" << "98";
    QTest::newRow("sd(18)") << "sd(18)" << "#" << none << "12" << "1";
    QTest::newRow("msg(4): no limit") << "msg(4)" << "" << none << "ab 12" << "ab 12";
    QTest::newRow("inc(4)") << "inc(4)" << "" << 32767 << "-12" << "-12";
  }
  void masks() {
    QFETCH(QString, name);
    QFETCH(QString, mask);
    QFETCH(int, maxLength);
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    auto* field = window_.surface()->findChild<QLineEdit*>(name);
    QVERIFY(field);
    // Masking comes from a MaskValidator, not Qt's inputMask, which therefore stays empty; a field
    // without that validator compares an empty mask.
    QVERIFY(field->inputMask().isEmpty());
    auto* validator = qobject_cast<const karvel::MaskValidator*>(field->validator());
    QCOMPARE(validator ? validator->mask() : QString(), mask);
    QCOMPARE(field->maxLength(), maxLength);
    field->clear();
    // keyClicks sends one key at a time, so the validator judges each character as it is typed.
    QTest::keyClicks(field, keys);
    QCOMPARE(field->text(), typed);
  }

  void sliders() {
    // Every slider on the surface, row and column alike, must share these settings.
    for (QSlider* s : window_.surface()->findChildren<QSlider*>()) {
      QCOMPARE(s->minimum(), 0);
      QCOMPARE(s->maximum(), 0);  // start-up sets it
      QCOMPARE(s->singleStep(), 1);
      QCOMPARE(s->pageStep(), 20);
      QCOMPARE(s->tickPosition(), QSlider::NoTicks);
      // With tracking off, valueChanged is emitted only when the slider is released, not while it
      // is dragged.
      QVERIFY(!s->hasTracking());
    }
  }

  void columnSlidersOfSlots3To10TakeNoFocus() {
    for (int i = 0; i < 19; ++i) {
      auto* column = window_.surface()->findChild<QSlider*>(member("column", i));
      // Exactly the column sliders of slots 3 to 10 take no focus; all the others keep a focus
      // policy.
      QCOMPARE(column->focusPolicy() == Qt::NoFocus, i >= 3 && i <= 10);
    }
  }

  void hcodePane() {
    // The pane is found as a QPlainTextEdit, so this relies on CodePane deriving from it;
    // otherwise the pointer would be null.
    auto* hcode = window_.surface()->findChild<QPlainTextEdit*>("hcode");
    QVERIFY(!hcode->isReadOnly());
    // Tab is typed into the pane as a character instead of moving the focus on.
    QVERIFY(!hcode->tabChangesFocus());
    QCOMPARE(hcode->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(hcode->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  }

  void controlsStayAtTheirPlacesWhenTheWindowGrows() {
    MainWindow w;
    QWidget* print = w.surface()->findChild<QWidget*>("BevelButton1");
    QRect before = print->geometry();
    // Growing the window to 2000 by 1400 must leave the PRINT button's geometry exactly as it was.
    w.resize(2000, 1400);
    QCOMPARE(print->geometry(), before);
  }

 private:
  // Built once with the test object and shared by the tests that read it, so text typed in one
  // test stays for later ones; masks clears each field before typing.
  MainWindow window_;
};

QTEST_MAIN(WindowControlsTest)
#include "window_controls_test.moc"
