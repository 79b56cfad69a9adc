// The window as assistive technology reads it through Qt's accessibility
// interfaces: every control that takes the focus has a name that says what
// it is, the visible labels are bound to their fields, and the status line
// and the finding markers can be read whole.

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include "window/status_line.h"
#include "window/ticket_surface.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

// Every interface below `root`, depth first.
void walk(QAccessibleInterface* root, QList<QAccessibleInterface*>& out, int depth = 0) {
  // Null children are skipped, and the walk stops below depth 64, which bounds the recursion even
  // if the tree were cyclic or very deep.
  if (!root || depth > 64) return;
  out << root;
  for (int i = 0; i < root->childCount(); ++i) walk(root->child(i), out, depth + 1);
}

QString describe(QAccessibleInterface* iface) {
  QObject* object = iface->object();
  // Builds the failure message from the object's name, class and role number; an interface with no
  // object shows "?" and an empty class.
  return QStringLiteral("%1 (%2, role %3)")
      .arg(object ? object->objectName() : QStringLiteral("?"), object ? object->metaObject()->className() : "")
      .arg(int(iface->role()));
}

QString nameOf(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

}  // namespace

class WindowAccessibilityTest : public QObject, WindowFixture {
  Q_OBJECT

  void everyFocusableControlIsNamed(const char* when) {
    // The walk starts at the main window's interface, so controls in every nested widget are
    // counted.
    QList<QAccessibleInterface*> all;
    walk(QAccessible::queryAccessibleInterface(window_.get()), all);
    int focusable = 0;
    for (QAccessibleInterface* iface : all) {
      const QAccessible::State state = iface->state();
      // Only controls that can take the focus and are shown count; hidden ones are skipped because
      // the printed view changes which controls are visible.
      if (!state.focusable || state.invisible) continue;
      ++focusable;
      QVERIFY2(!iface->text(QAccessible::Name).trimmed().isEmpty(),
               qPrintable(QStringLiteral("%1: %2 has no name").arg(when, describe(iface))));
    }
    // The lower bound stops the check from passing on a walk that found almost nothing.
    QVERIFY2(focusable > 100, qPrintable(QString::number(focusable)));
  }

 private slots:
  void init() { QVERIFY(startWindow()); }
  void cleanup() { stopWindow(); }

  void everyFocusableControlHasAName() {
    everyFocusableControlIsNamed("at start-up");
    // A QVERIFY failure inside the helper only returns from the helper, so the failure is checked
    // here before the window's state is changed.
    if (QTest::currentTestFailed()) return;
    // Changing slot 5's font and turning on the printed view alter what the window shows, so every
    // name is checked a second time in that state.
    line(5).font->setCurrentText("BMP");
    window_->menus()->printedTicket()->setChecked(true);
    QCoreApplication::processEvents();
    everyFocusableControlIsNamed("with the printed view");
  }

  // Names say what the control is, not what it holds.
  void namesSayWhatTheControlIs_data() {
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    QTest::newRow("row") << "row(3)" << "slot 3 row";
    QTest::newRow("column") << "column(3)" << "slot 3 column";
    QTest::newRow("font") << "font(3)" << "slot 3 font";
    QTest::newRow("rotation") << "rot(12)" << "slot 12 rotation";
    QTest::newRow("text") << "msg(0)" << "slot 0 text";
    QTest::newRow("increment") << "inc(18)" << "slot 18 increment";
    QTest::newRow("copies") << "copies" << "copies";
    QTest::newRow("address") << "ip_address" << "printer address";
    QTest::newRow("dpi") << "dpi" << "printer resolution";
    QTest::newRow("code") << "hcode" << "ticket code";
    QTest::newRow("PRINT") << "BevelButton1" << "PRINT";
    QTest::newRow("stepper back") << "copyBack" << "previous copy";
  }
  void namesSayWhatTheControlIs() {
    QFETCH(QString, object);
    QFETCH(QString, name);
    // Controls are looked up by object name on the surface, for example "row(3)" for slot 3's row
    // slider.
    auto* widget = window_->surface()->findChild<QWidget*>(object);
    QVERIFY(widget);
    QCOMPARE(nameOf(widget), name);
    // Besides its name, each listed control must also carry a non-empty description.
    QVERIFY(!QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description).isEmpty());
  }

  // Each setting's visible label is bound to its field, and a screen
  // reader finds it as the field's label.
  void labelsAreBoundToTheirFields_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    QTest::newRow("DPI") << "StaticText84" << "dpi";
    QTest::newRow("width") << "Label1" << "twidth";
    QTest::newRow("length") << "Label2" << "tlength";
    QTest::newRow("format") << "Label11" << "encoding";
    QTest::newRow("copies") << "Label10" << "copies";
    QTest::newRow("IP address") << "Label09" << "ip_address";
  }
  void labelsAreBoundToTheirFields() {
    QFETCH(QString, label);
    QFETCH(QString, field);
    auto* l = window_->surface()->findChild<QLabel*>(label);
    auto* f = window_->surface()->findChild<QWidget*>(field);
    QVERIFY(l && f);
    // Qt's buddy link is checked first, then the Label relation seen from the field's side, which
    // is what a screen reader queries.
    QCOMPARE(l->buddy(), f);
    bool found = false;
    for (const auto& [other, relation] :
         QAccessible::queryAccessibleInterface(f)->relations(QAccessible::Label)) {
      // It is enough that one Label relation points at the label; any other relations are ignored.
      found = found || other->object() == l;
    }
    QVERIFY(found);
  }

  // The status line reads its whole message, however narrow it is drawn;
  // a finding marker reads what its tooltip says.
  void theStatusLineAndTheMarkersAreReadable() {
    // The path is longer than the status line can show, so the test proves that the description
    // carries the whole text.
    const QString message = QStringLiteral("cannot read /a/very/long/folder/name/that/does/not/fit/into/the/line.txt");
    window_->statusLine()->showMessage(message, StatusTopic::file);
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(window_->statusLine());
    QCOMPARE(status->text(QAccessible::Name), QStringLiteral("status"));
    QCOMPARE(status->text(QAccessible::Description), message);
    window_->statusLine()->clearTopic(StatusTopic::file);
    // Clearing the file topic must also empty the description, not leave the old message behind.
    QCOMPARE(status->text(QAccessible::Description), QString());

    // An EAN13 font with a two-digit message brings up slot 2's finding marker; processEvents lets
    // the window update before the marker is looked for.
    line(2).font->setCurrentText("EAN13");
    line(2).msg->setText("12");
    QCoreApplication::processEvents();
    auto* marker = window_->surface()->findChild<QLabel*>("finding_marker[2]");
    QVERIFY(marker && marker->isVisible());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(marker);
    // Only the prefix of the name is fixed; the rest depends on the finding.
    QVERIFY(iface->text(QAccessible::Name).startsWith(QStringLiteral("slot 2 ")));
    QCOMPARE(iface->text(QAccessible::Description), marker->toolTip());
    QVERIFY(!marker->toolTip().isEmpty());
  }
};

QTEST_MAIN(WindowAccessibilityTest)
#include "window_accessibility_test.moc"
