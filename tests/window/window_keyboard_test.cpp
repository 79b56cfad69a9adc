// The window from the keyboard and the wheel: Tab reaches every control
// once and leaves the code pane (by Ctrl+Tab: Tab types a tab there), the focused
// control is ringed plainly in light and dark palettes, menu access keys
// are unique within a menu and the usual entries have the usual keys; the
// wheel changes a box or slider only while it has the focus; closing with
// unsaved changes asks first.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include "window/code_pane.h"
#include "window/field_edit.h"
#include "window/focus_ring.h"
#include "window/menu_bar.h"
#include "window/status_line.h"
#include "window/ticket_surface.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

// The control a focus widget belongs to: an editable box's own line edit
// stands for the box.
QWidget* controlOf(QWidget* widget) {
  if (!widget) return nullptr;
  QWidget* parent = widget->parentWidget();
  if (parent && (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent))) return parent;
  return widget;
}

QString nameOf(const QWidget* w) { return w ? w->objectName() + "/" + w->metaObject()->className() : "none"; }

QPalette darkPalette(QColor highlight) {
  QPalette p;
  p.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
  p.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
  p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  p.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
  p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
  p.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
  p.setColor(QPalette::Highlight, highlight);
  p.setColor(QPalette::HighlightedText, Qt::white);
  return p;
}

// The mnemonic letter of a caption ("E&xit" → 'x'); none for "&&" or no "&".
QChar mnemonicOf(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return caption[i + 1].toLower();
  }
  return {};
}

// As the mouse's wheel sends it: spontaneous, so it goes on to the parents
// of a control that ignores it. `steps` down, or up when negative.
void sendWheel(QWidget* over, int steps) {
  const QPointF at(over->width() / 2.0, over->height() / 2.0);
  QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  QApplication::sendEvent(over, &wheel);
}

}  // namespace

class WindowKeyboardTest : public QObject, WindowFixture {
  Q_OBJECT

  // From `start`, Tab until the focus comes back: each control on the way.
  QList<QWidget*> tabRound(QWidget* start) {
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget*> round{controlOf(QApplication::focusWidget())};
    for (int step = 0; step < 1000; ++step) {
      // The code pane takes Tab as a tab; Ctrl+Tab leaves it.
      QWidget* focused = QApplication::focusWidget();
      QTest::keyClick(focused, Qt::Key_Tab, controlOf(focused) == c().hcode ? Qt::ControlModifier : Qt::NoModifier);
      QWidget* now = controlOf(QApplication::focusWidget());
      if (now == round.first()) return round;
      round << now;
    }
    return round;
  }

  // Every control the operator can see and Tab could stop at.
  QList<QWidget*> tabStops() const {
    QList<QWidget*> stops;
    for (QWidget* w : window_->surface()->findChildren<QWidget*>()) {
      if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !w->isVisible() || !w->isEnabled()) continue;
      if (controlOf(w) != w) continue;
      stops << w;
    }
    return stops;
  }

  void checkRound(const char* when) {
    const QList<QWidget*> round = tabRound(line(0).row);
    QSet<QWidget*> seen;
    for (QWidget* w : round) {
      QVERIFY2(!seen.contains(w), qPrintable(QString("%1: %2 twice").arg(when, nameOf(w))));
      seen << w;
    }
    for (QWidget* w : tabStops()) QVERIFY2(seen.contains(w), qPrintable(QString("%1: Tab never reaches %2").arg(when, nameOf(w))));
    // The specified order first, as it stands; the window's additions after it.
    QList<QWidget*> specified;
    for (const SlotLine& l : c().lines) {
      specified << l.row << l.column << l.font << l.height << l.width << l.sd << l.rot << l.msg << l.get_file;
    }
    specified << c().dpi << c().twidth << c().tlength << c().hcode << c().BevelButton1 << c().ip_address << c().connect
              << c().BevelButton3 << c().copies << c().encoding << c().save << c().restore;
    for (const SlotLine& l : c().lines) specified << l.inc;
    specified << c().usb;
    specified.removeIf([](QWidget* w) { return !w->isVisible() || w->focusPolicy() == Qt::NoFocus; });
    QCOMPARE(round.mid(0, specified.size()), specified);
  }

 private slots:
  void init() { QVERIFY(startWindow()); }
  void cleanup() { stopWindow(); }

  void tabReachesEveryControlOnce() {
    checkRound("at start-up");
    if (QTest::currentTestFailed()) return;
    // With a graphic slot's button, the printed view's controls and the
    // status line's messages shown.
    line(5).font->setCurrentText("BMP");
    window_->menus()->printedTicket()->setChecked(true);
    window_->statusLine()->showMessage("a note");
    QCoreApplication::processEvents();
    checkRound("with the printed view");
  }

  // Tab in `hcode` types a tab as it always has; Ctrl+Tab and
  // Ctrl+Shift+Tab move on from it and type nothing.
  void tabLeavesTheCodePane() {
    QCoreApplication::processEvents();
    const QString code = c().hcode->text();
    c().hcode->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c().hcode, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), c().BevelButton1);
    QTest::keyClick(c().BevelButton1, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), c().hcode);
    QTest::keyClick(c().hcode, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(QApplication::focusWidget() != c().hcode);
    c().hcode->setFocus(Qt::TabFocusReason);
    QCOMPARE(c().hcode->text(), code);
    c().hcode->moveCursor(QTextCursor::Start);
    QTest::keyClick(c().hcode, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), c().hcode);
    QCOMPARE(c().hcode->text(), "\t" + code);
  }

  // The ring stands around the focused control, two pixels wide, in a
  // colour that stands out from the window at least 3:1, in light and dark
  // palettes and where the dark palette's highlight is too faint to serve.
  void theFocusIsPlainToSee_data() {
    QTest::addColumn<QPalette>("palette");
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    QTest::newRow("light") << fusion->standardPalette();
    QTest::newRow("dark") << darkPalette(QColor(0x3d, 0xae, 0xe9));
    QTest::newRow("dark, faint highlight") << darkPalette(QColor(0x40, 0x40, 0x48));
  }
  void theFocusIsPlainToSee() {
    QFETCH(QPalette, palette);
    const QPalette before = QApplication::palette();
    QApplication::setPalette(palette);
    auto* ring = window_->findChild<FocusRing*>("focus_ring");
    QVERIFY(ring);
    for (QWidget* control : std::initializer_list<QWidget*>{c().copies, line(4).font, c().save, c().hcode}) {
      control->setFocus(Qt::TabFocusReason);
      QCoreApplication::processEvents();
      QCOMPARE(ring->target(), control);
      QVERIFY(ring->isVisible());
      const QRect around(control->mapTo(ring->parentWidget(), QPoint(0, 0)), control->size());
      QVERIFY(ring->geometry().contains(around.adjusted(-FocusRing::width, -FocusRing::width, FocusRing::width,
                                                         FocusRing::width)));
      const QColor background = window_->surface()->palette().color(QPalette::Window);
      QVERIFY2(FocusRing::contrast(ring->colour(), background) >= 3.0, qPrintable(ring->colour().name()));
      // Drawn: the ring's pixels on screen are its colour.
      const QImage shown = ring->grab().toImage();
      QCOMPARE(shown.pixelColor(shown.width() / 2, 0).rgb(), ring->colour().rgb());
      QCOMPARE(shown.pixelColor(0, shown.height() / 2).rgb(), ring->colour().rgb());
    }
    c().printer_status->setFocus(Qt::TabFocusReason);
    line(0).msg->setFocus(Qt::MouseFocusReason);
    QCOMPARE(ring->target(), line(0).msg);
    QApplication::setPalette(before);
  }

  // Within each menu, and in the menu bar, no two entries share an access key.
  void accessKeysAreUniqueWithinAMenu() {
    QList<QWidget*> menus{window_->menus()};
    for (QMenu* menu : window_->menus()->findChildren<QMenu*>()) menus << menu;
    for (QWidget* menu : menus) {
      QHash<QChar, QString> taken;
      for (QAction* action : menu->actions()) {
        const QChar key = mnemonicOf(action->text());
        if (key.isNull()) continue;
        QVERIFY2(!taken.contains(key), qPrintable(QString("%1: %2 and %3 share %4")
                                                      .arg(menu->objectName(), taken.value(key), action->text(), key)));
        taken.insert(key, action->text());
      }
    }
  }

  // The entries that have a usual key on this desktop have it.
  void theUsualEntriesHaveTheUsualKeys_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("standard");
    QTest::newRow("FileOpen") << "FileOpen" << int(QKeySequence::Open);
    QTest::newRow("FileSave") << "FileSave" << int(QKeySequence::Save);
    QTest::newRow("FileSaveAs") << "FileSaveAs" << int(QKeySequence::SaveAs);
    QTest::newRow("EditUndo") << "EditUndo" << int(QKeySequence::Undo);
    QTest::newRow("EditCut") << "EditCut" << int(QKeySequence::Cut);
    QTest::newRow("EditCopy") << "EditCopy" << int(QKeySequence::Copy);
    QTest::newRow("EditPaste") << "EditPaste" << int(QKeySequence::Paste);
    QTest::newRow("EditSelectAll") << "EditSelectAll" << int(QKeySequence::SelectAll);
  }
  void theUsualEntriesHaveTheUsualKeys() {
    QFETCH(QString, name);
    QFETCH(int, standard);
    QAction* action = menuEntry(name);
    QVERIFY(action);
    QList<QKeySequence> usual = QKeySequence::keyBindings(QKeySequence::StandardKey(standard));
    if (usual.isEmpty() && standard == QKeySequence::SaveAs) usual << QKeySequence("Ctrl+Shift+S");  // no platform theme
    QVERIFY2(usual.contains(action->shortcut()), qPrintable(action->shortcut().toString()));
  }

  // Over a box or slider without the focus the wheel scrolls the window and
  // changes nothing; with the focus it changes the control.
  void theWheelChangesOnlyTheFocusedControl_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("font box") << "font";
    QTest::newRow("row slider") << "row";
    QTest::newRow("dpi box") << "dpi";
  }
  void theWheelChangesOnlyTheFocusedControl() {
    QFETCH(QString, kind);
    window_->resize(700, 500);  // the content scrolls
    QCoreApplication::processEvents();
    auto* area = qobject_cast<QScrollArea*>(window_->centralWidget());
    QVERIFY(area);
    QWidget* control = kind == "font" ? static_cast<QWidget*>(line(12).font)
                       : kind == "row" ? static_cast<QWidget*>(line(12).row)
                                       : static_cast<QWidget*>(c().dpi);
    auto value = [&] {
      if (auto* box = qobject_cast<QComboBox*>(control)) return box->currentText();
      return QString::number(qobject_cast<QSlider*>(control)->value());
    };
    const QString before = value();
    const std::string form = settings_text_of();
    line(0).msg->setFocus();
    area->ensureWidgetVisible(control, 0, 0);
    const int scrolled = area->verticalScrollBar()->value();
    QVERIFY(scrolled < area->verticalScrollBar()->maximum());
    sendWheel(control, 1);
    QCOMPARE(value(), before);
    QCOMPARE(settings_text_of(), form);
    QCOMPARE(QApplication::focusWidget(), line(0).msg);
    QVERIFY2(area->verticalScrollBar()->value() > scrolled, "the wheel scrolls the window instead");
    control->setFocus();
    sendWheel(control, -1);  // up: a higher row, the entry before
    if (kind == "row") {
      QVERIFY(value() != before);
    } else {
      sendWheel(control, 1);
      sendWheel(control, 1);
      QVERIFY(value() != before);
    }
  }

  // Closing with unsaved changes asks as Open does; Cancel keeps the window,
  // Discard closes it, Save writes the form first. An unmodified form closes
  // without a question, as File → Exit always did.
  void closingWithUnsavedChangesAsksFirst() {
    QVERIFY(window_->close() == true);  // unmodified: no question
    QVERIFY(dialogs_->unsavedAsked.isEmpty());
    QVERIFY(startWindow());

    QTest::keyClicks(line(3).msg, "changed");
    dialogs_->unsavedAnswers << UnsavedChoice::cancel;
    QVERIFY(!window_->close());
    QVERIFY(window_->isVisible());
    QCOMPARE(dialogs_->unsavedAsked, QStringList{"untitled"});

    dialogs_->unsavedAnswers << UnsavedChoice::save;
    dialogs_->answers << QString();  // the save dialog cancelled: the form stays
    menuEntry("FileQuit")->trigger();
    QVERIFY(window_->isVisible());

    dialogs_->unsavedAnswers << UnsavedChoice::save;
    dialogs_->answers << path("kept.txt");
    menuEntry("FileQuit")->trigger();
    QVERIFY(!window_->isVisible());
    QVERIFY(readFile(path("kept.txt")).contains("changed"));

    QVERIFY(startWindow());
    QTest::keyClicks(line(3).msg, "dropped");
    dialogs_->unsavedAnswers << UnsavedChoice::discard;
    QVERIFY(window_->close());
    QVERIFY(!window_->isVisible());
  }

 private:
  std::string settings_text_of() const;
};

#include "files/settings_file.h"
std::string WindowKeyboardTest::settings_text_of() const { return settings_text(window_->form()); }

QTEST_MAIN(WindowKeyboardTest)
#include "window_keyboard_test.moc"
