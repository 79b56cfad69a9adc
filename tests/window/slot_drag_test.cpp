// Placing slots by hand: a click selects a slot, a drag moves it through
// the slider setters, Alt+arrows nudge it, and the sliders tell their exact
// position in dots.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

#include "form/slot_limits.h"
#include "window/form_history.h"
#include "window/menu_bar.h"
#include "window/position_readout.h"
#include "window/slot_drag.h"
#include "window/ticket_surface.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

// WindowFixture supplies window_, dialogs_, line() and the start and stop helpers that each test
// uses.
class SlotDragTest : public QObject, WindowFixture {
  Q_OBJECT

 private:

  SlotDrag& drag() const { return *window_->preview().slotDrag(); }
  QLabel* readout() const { return window_->surface()->findChild<QLabel*>("position_readout"); }
  // The event carries LeftButton as its button and `held` as the buttons still down, so a release
  // passes NoButton. It is sent straight to the surface, with the global position mapped from the
  // surface.
  void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons held) const {
    QMouseEvent event(type, at, window_->surface()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(window_->surface(), &event);
  }
  // The press lands 4 pixels inside the slot's anchor, so slotAt finds the slot. The halfway move
  // makes the pointer pass through a real motion before it reaches the final point and is released
  // there.
  void dragBy(int slot, QPointF by) const {
    const QPointF from = drag().anchorOf(slot) + QPointF(4, 4);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, from + by / 2, Qt::LeftButton);
    mouse(QEvent::MouseMove, from + by, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
  }
  // Pixels per dot at the form's current dpi; the tests multiply offsets in dots by it to get
  // pointer offsets in pixels.
  double scale() const { return preview_scale(window_->form().setting(Setting::dpi)).scale; }

 private slots:
  // Test mode keeps the standard locations the window uses away from the user's real ones.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  // A fresh window for every test, stopped in cleanup, so a moved slot never carries over into the
  // next test.
  void init() {
    QVERIFY(startWindow());
  }
  void cleanup() { stopWindow(); }

  // Slot 0 of the demonstration ticket sits at row 10, column 10.
  void aClickSelectsTheSlotUnderIt() {
    // A point 3 pixels inside slot 0's anchor hits slot 0, while a point far away from every slot
    // hits nothing.
    QCOMPARE(drag().slotAt(drag().anchorOf(0) + QPointF(3, 3)), std::optional<int>(0));
    QCOMPARE(drag().slotAt(QPointF(1100, 300)), std::nullopt);
    const int row = window_->form().slot(0).row.value();
    mouse(QEvent::MouseButtonPress, drag().anchorOf(0) + QPointF(3, 3), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, drag().anchorOf(0) + QPointF(3, 3), Qt::NoButton);
    QCOMPARE(drag().selectedSlot(), 0);
    QCOMPARE(QApplication::focusWidget(), line(0).msg);
    auto* band = window_->surface()->findChild<QWidget*>("selected_slot");
    QVERIFY(band && band->isVisible());
    QVERIFY(band->geometry().contains(line(0).msg->geometry().center()));
    QCOMPARE(window_->form().slot(0).row.value(), row);  // a click moves nothing
  }

  // The row and column follow the pointer in dots, the rule repaints, and the
  // sliders show the new place.
  void aDragMovesTheSlotThroughTheSetters() {
    const int passes = window_->preview().passCount();
    // From row 10, column 10, the offsets are slightly short of 100 dots across and 50 dots down
    // (97 and about 48.95). The expectations still require the slot to land exactly on column 110
    // and row 60.
    dragBy(0, QPointF(100 * 0.97 * scale(), 50 * 0.999 * 0.98 * scale()));
    QCOMPARE(window_->form().slot(0).column.value(), 110);
    QCOMPARE(window_->form().slot(0).row.value(), 60);
    QCOMPARE(line(0).column->value(), 110);
    QCOMPARE(line(0).row->value(), 60);
    QVERIFY(window_->preview().passCount() > passes);
    // The ticket code lists row before column, so the moved slot shows up as <RC60,110>.
    QVERIFY(window_->preview().ticketCode().starts_with("<RC60,110>"));
    // One step: one undo puts the slot back.
    QVERIFY(window_->history()->undo());
    QCOMPARE(window_->form().slot(0).row.value(), 10);
    QCOMPARE(window_->form().slot(0).column.value(), 10);
    QVERIFY(window_->preview().ticketCode().starts_with("<RC10,10>"));
  }

  // After a drag the preview keeps the focus, and Ctrl+Z (Edit → Undo)
  // takes the move back; in a text field Ctrl+Z stays the field's own.
  void undoAfterADragTakesTheMoveBack() {
    dragBy(0, QPointF(100 * 0.97 * scale(), 50 * 0.999 * 0.98 * scale()));
    QCOMPARE(window_->form().slot(0).row.value(), 60);
    // The drag leaves the focus on the surface, so Ctrl+Z goes to Edit → Undo rather than to a
    // text field.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window_->surface()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window_->form().slot(0).row.value(), 10);
    QCOMPARE(window_->form().slot(0).column.value(), 10);
    QCOMPARE(line(0).row->value(), 10);

    // About 19.6 dots down from row 10 is expected to land on row 30.
    dragBy(0, QPointF(0, 20 * 0.999 * 0.98 * scale()));
    QCOMPARE(window_->form().slot(0).row.value(), 30);
    line(5).msg->setFocus();
    const QString before = line(5).msg->text();
    QTest::keyClicks(line(5).msg, "XY");
    QCOMPARE(line(5).msg->text(), "XY" + before);
    QTest::keyClick(line(5).msg, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(line(5).msg->text(), before);  // the field's own undo
    QCOMPARE(window_->form().slot(0).row.value(), 30);  // the drag stays
    // When a text field has the focus, even the menu entry undoes the field's edit, and the slot
    // stays on row 30.
    window_->menus()->findChild<QAction*>("EditUndo")->trigger();  // the menu entry acts on the field as well
    QCOMPARE(window_->form().slot(0).row.value(), 30);
  }

  void aDragStopsAtTheLimits() {
    // Dragging far past the right and top edges clamps the column to its maximum and the row to 0.
    dragBy(0, QPointF(5000, -400));
    QCOMPARE(window_->form().slot(0).column.value(), window_->form().slot(0).column.maximum());
    QCOMPARE(window_->form().slot(0).row.value(), 0);
  }

  void altArrowsNudgeTheSelectedSlot() {
    // Alt+arrow moves the slot by 1 dot and Alt+Shift+arrow by 10: column 10 becomes 11, and row
    // 10 becomes 20.
    drag().select(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(window_->form().slot(0).column.value(), 11);
    QCOMPARE(window_->form().slot(0).row.value(), 20);
    QCOMPARE(readout()->text(), QStringLiteral("slot 0: row 20, column 11 dots"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(window_->form().slot(0).row.value(), 0);  // clamped at the top
  }

  void slidersTellTheirExactPosition() {
    // describe formats a slider with a given value without moving the slider.
    QCOMPARE(window_->preview().positionReadout()->describe(line(4).row, 123), QStringLiteral("slot 4: row 123 dots"));
    QCOMPARE(window_->preview().positionReadout()->describe(line(4).column, 9), QStringLiteral("slot 4: column 9 dots"));
    // Emitting sliderMoved alone is enough to refresh the readout label.
    emit line(4).row->sliderMoved(321);
    QCOMPARE(readout()->text(), QStringLiteral("slot 4: row 321 dots"));
  }

  void aDoubleClickOpensAnExactEntry() {
    // The double-click opens a spin box whose range matches the slider it was opened from.
    QTest::mouseDClick(line(2).row, Qt::LeftButton);
    auto* entry = window_->surface()->findChild<QSpinBox*>("exact_position");
    QVERIFY(entry);
    QCOMPARE(entry->maximum(), line(2).row->maximum());
    entry->setValue(345);
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(dialogs_->saveSuggestions, QStringList());  // Enter is the entry's, not "save"'s
    QCOMPARE(window_->form().slot(2).row.value(), 345);
    QCOMPARE(line(2).row->value(), 345);
    // The entry goes away through deferred deletion, so those deletions are flushed before
    // checking that it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window_->surface()->findChild<QSpinBox*>("exact_position"));
  }
};

// QTEST_MAIN creates the QApplication and runs each private slot, wrapped in init and cleanup.
QTEST_MAIN(SlotDragTest)
#include "slot_drag_test.moc"
