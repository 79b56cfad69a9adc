// The form history: each operator change is one step, and undo and redo
// put the whole form back exactly, through the form's setters.

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "files/settings_file.h"
#include "window/form_history.h"
#include "files/form_snapshot.h"
#include "window/menu_bar.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

// Each test starts a fresh window, so its history holds nothing yet. Forms are compared by
// snapshot, which covers the whole form, not only the visible fields.
class FormHistoryTest : public QObject, WindowFixture {
  Q_OBJECT

 private:

  // Takes a snapshot of the window's current form. Snapshots compare with == for exact equality.
  FormSnapshot now() const { return take_snapshot(window_->form()); }
  // The window owns the history. The reference is valid only between init and cleanup.
  FormHistory& history() const { return *window_->history(); }
  // QVERIFY returns from this helper only, so a missing entry fails the test without triggering
  // anything.
  void trigger(const char* name) const {
    QAction* entry = menuEntry(QString::fromLatin1(name));
    QVERIFY(entry);
    entry->trigger();
  }

 private slots:
  // Keeps any standard paths the window uses inside test locations.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    QVERIFY(startWindow());
  }
  void cleanup() { stopWindow(); }

  // The form history has its own Ctrl+Alt shortcuts. The plain Ctrl+Z stays with the text field's
  // own undo.
  void theEntriesAndTheirShortcuts() {
    auto* undo = window_->menus()->findChild<QAction*>("EditUndoForm");
    auto* redo = window_->menus()->findChild<QAction*>("EditRedoForm");
    QVERIFY(undo && redo);
    QCOMPARE(undo->text(), QStringLiteral("Undo &Form Change"));
    QCOMPARE(undo->shortcut(), QKeySequence("Ctrl+Alt+Z"));
    QCOMPARE(redo->text(), QStringLiteral("&Redo Form Change"));
    QCOMPARE(redo->shortcut(), QKeySequence("Ctrl+Alt+Shift+Z"));
    // The platform's Undo stays with the focused field.
    QCOMPARE(window_->menus()->findChild<QAction*>("EditUndo")->shortcut(), QKeySequence("Ctrl+Z"));
  }

  void nothingToUndoAtStart() {
    const FormSnapshot start = now();
    // With no step recorded, undo and redo both return false and leave the form as it was.
    QVERIFY(!history().undo());
    QVERIFY(!history().redo());
    QVERIFY(now() == start);
  }

  // Typing into one field is one step until another control is used.
  void typingIsGatheredPerField() {
    const FormSnapshot start = now();
    line(2).msg->setText("A");
    line(2).msg->setText("AB");
    line(2).msg->setText("ABC");
    const FormSnapshot typed = now();
    line(4).msg->setText("Z");
    trigger("EditUndoForm");
    QVERIFY(now() == typed);
    QCOMPARE(line(4).msg->text(), QString::fromStdString(start.slot_values[4].msg));
    trigger("EditUndoForm");
    QVERIFY(now() == start);
    QCOMPARE(line(2).msg->text(), QString::fromStdString(start.slot_values[2].msg));
    // After undo, the preview's ticket code equals a fresh paint pass of the restored form, so
    // undo also repaints.
    QCOMPARE(QString::fromStdString(window_->preview().ticketCode()),
             QString::fromStdString(paint_pass(window_->form()).ticket_code));
  }

  // Clear fields, a restore and a slider release are one step each; undo
  // and redo walk back and forth and end on the exact forms.
  void undoAndRedoAcrossClearFieldsRestoreAndSliders() {
    Form other;
    other.set_text(SlotField::msg, 3, "FROM FILE");
    other.set_text(SlotField::font, 3, "QR6");
    QVERIFY(writeFile(path("other.txt"), QByteArray::fromStdString(settings_text(other))));

    // Holds the starting form plus one snapshot after each of the five steps: six snapshots in
    // all.
    std::vector<FormSnapshot> steps{now()};
    line(5).row->setValue(123);
    steps.push_back(now());
    c().BevelButton3->click();
    steps.push_back(now());
    dialogs_->answers << path("other.txt");
    c().restore->click();
    steps.push_back(now());
    c().dpi->setCurrentText("300");
    steps.push_back(now());
    line(7).msg->setText("after");
    steps.push_back(now());

    // Undo runs from index 4 down to 0, checking each earlier form in turn. A sixth undo must then
    // fail.
    for (int i = static_cast<int>(steps.size()) - 2; i >= 0; --i) {
      QVERIFY(history().undo());
      QVERIFY2(now() == steps[static_cast<std::size_t>(i)], qPrintable(QString::number(i)));
    }
    QVERIFY(!history().undo());
    QCOMPARE(line(5).row->value(), steps[0].slot_values[5].row.value());
    // The starting resolution is 200, so undoing the dpi step put the combo back as well.
    QCOMPARE(c().dpi->currentText(), QStringLiteral("200"));
    for (std::size_t i = 1; i < steps.size(); ++i) {
      QVERIFY(history().redo());
      QVERIFY2(now() == steps[i], qPrintable(QString::number(i)));
    }
    QVERIFY(!history().redo());
    QCOMPARE(line(3).msg->text(), QStringLiteral("FROM FILE"));
    QCOMPARE(line(7).msg->text(), QStringLiteral("after"));
    // Restoring leaves update as "yes" and skip as 0. Redo has to reproduce these fields, not only
    // the visible fields.
    QCOMPARE(window_->form().update, std::string("yes"));
    QCOMPARE(window_->form().skip, 0);
  }

  // A step that changed the kind's button comes back with the button.
  void theGetGraphicsButtonComesBack() {
    // Choosing BMP makes the slot's get-graphics button visible. Undo must hide it again and redo
    // must show it.
    line(6).font->setCurrentText("BMP");
    QVERIFY(window_->form().slot(6).get_file_visible);
    QVERIFY(history().undo());
    QVERIFY(!window_->form().slot(6).get_file_visible);
    QVERIFY(line(6).get_file->isHidden());
    QVERIFY(history().redo());
    QVERIFY(!line(6).get_file->isHidden());
    QCOMPARE(line(6).font->currentText(), QStringLiteral("BMP"));
  }

  // Undo after two steps, then a new change. The redo branch holding "two" is dropped, so redo
  // fails.
  void aNewChangeEndsTheRedoBranch() {
    const QString before = line(3).msg->text();
    line(2).msg->setText("one");
    line(3).msg->setText("two");
    QVERIFY(history().undo());
    line(4).msg->setText("three");
    QVERIFY(!history().redo());
    QCOMPARE(line(2).msg->text(), QStringLiteral("one"));
    QCOMPARE(line(3).msg->text(), before);
    QCOMPARE(line(4).msg->text(), QStringLiteral("three"));
  }

  // Many steps: bounded in number, one copy of a graphic for all of them.
  void longHistoriesAreBoundedAndShareGraphics() {
    // A 40×20 bitmap is loaded into slot 13 before the long run of edits.
    QVERIFY(writeFile(path("logo.bmp"), bmpFile(40, 20)));
    line(13).font->setCurrentText("BMP");
    dialogs_->answers << path("logo.bmp");
    line(13).get_file->click();
    // Alternating between two fields ends the gathering each time, so each of the 700 edits
    // becomes its own step.
    for (int i = 0; i < 700; ++i) line(i % 2 == 0 ? 1 : 2).msg->setText(QString::number(i));
    // Closes the last gathered step so it is counted.
    history().commit();
    // 700 steps are more than the history holds, so the count stops at max_steps.
    QCOMPARE(history().stepCount(), FormHistory::max_steps);
    // Every snapshot must share this one graphic, compared by address, rather than hold its own
    // copy.
    const auto* graphic = history().current().graphics[13].get();
    int undone = 0;
    while (undone < 300 && history().undo()) {
      ++undone;
      QCOMPARE(history().current().graphics[13].get(), graphic);
    }
    QCOMPARE(undone, 300);
    QCOMPARE(window_->form().slot(1).msg, std::string("398"));
  }
};

QTEST_MAIN(FormHistoryTest)
#include "form_history_test.moc"
