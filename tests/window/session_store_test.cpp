// Session recovery: the form written after changes, offered once at the
// next start when it held unsaved changes, and brought back exactly.

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "files/settings_file.h"
#include "window/field_edit.h"
#include "window/form_files.h"
#include "files/form_snapshot.h"
#include "window/menu_bar.h"
#include "files/session_file.h"
#include "window/session_store.h"
#include "window/ticket_surface.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

// Each call builds a new window on an unused loopback port, with fake dialogs so that no real
// dialog waits for input. Every window in a test reads and writes the same KARVEL_STATE_DIR, so a
// later window sees whatever an earlier one left there.
std::unique_ptr<MainWindow> openWindow() {
  auto window = std::make_unique<MainWindow>(nullptr, unusedLoopbackPort());
  useFakeDialogs(*window);
  window->open();
  return window;
}

// Returns null when no offer bar is shown, and also once a removed bar has gone through deferred
// deletion; the tests flush DeferredDelete before they rely on that.
QWidget* offerOf(MainWindow& window) { return window.surface()->findChild<QWidget*>("recover_offer"); }

// The start-up form of a freshly opened window that nobody has touched, used as the reference for
// a form that recovery has not changed.
FormSnapshot demonstrationTicket() {
  auto window = std::make_unique<MainWindow>(nullptr, unusedLoopbackPort());
  window->open();
  return take_snapshot(window->form());
}

}  // namespace

// Each test starts from empty state and file folders, so no session file is left over from an
// earlier test.
class SessionStoreTest : public QObject {
  Q_OBJECT

 private:
  // The folder KARVEL_STATE_DIR points at, where the windows keep their session file.
  std::unique_ptr<QTemporaryDir> state_;
  // Holds the forms and graphics the tests save and load.
  std::unique_ptr<QTemporaryDir> files_;

  // Changes of every kind, a graphic among them.
  void change(MainWindow& window) {
    // Slot 13 gets the BMP font so that its get_file button loads a graphic; a later check relies
    // on that button being shown.
    const SlotLine& line = window.controls().lines[13];
    line.font->setCurrentText("BMP");
    // A 70-byte file whose first two bytes are set to 'BM' and whose remaining bytes are filler.
    QByteArray bmp(70, '\x80');
    bmp[0] = 'B';
    bmp[1] = 'M';
    QVERIFY(writeFile(files_->filePath("logo.bmp"), bmp));
    // The first answer list names logo.bmp, so clicking get_file picks that file without a dialog.
    window.setFileDialogs(std::make_unique<FakeDialogs>(std::make_shared<FakeDialogs::Log>(
        FakeDialogs::Log{{files_->filePath("logo.bmp")}, {}, {}, {}, {}})));
    line.get_file->click();
    // The non-ASCII text checks that UTF-8 survives the session file; the recovered window
    // compares the same string.
    window.controls().lines[2].msg->setText(QString::fromUtf8("zw\xC3\xB6lf"));
    window.controls().lines[4].row->setValue(222);
    window.controls().lines[6].inc->setText("5");
    window.controls().dpi->setCurrentText("300");
    window.controls().copies->setText("3");
  }

 private slots:
  // The variable is set before any window exists, so every window in the test writes into this
  // test's own folder.
  void init() {
    state_ = std::make_unique<QTemporaryDir>();
    files_ = std::make_unique<QTemporaryDir>();
    qputenv("KARVEL_STATE_DIR", state_->path().toLocal8Bit());
  }
  void cleanup() { qunsetenv("KARVEL_STATE_DIR"); }

  // The std::string constructors take explicit lengths, 9 and 12, so the embedded NUL bytes stay
  // in the strings instead of ending them.
  void theFileRoundTripsAnyBytes() {
    Form form;
    form.set_text(SlotField::msg, 0, std::string("a\r\nb:7\n\x00\xFF", 9));
    form.graphics[3] = std::string("<bmp><G3>\r\x00\n", 12);
    const SessionRecord record{take_snapshot(form), true, {}};
    const std::string bytes = encode_session(record);
    auto back = decode_session(bytes);
    QVERIFY(back);
    QVERIFY(back->form == record.form);
    QVERIFY(back->unsaved);
    // A file cut short by 3 bytes, a file with one extra byte and plain text must all fail to
    // decode rather than give back a partial record.
    QVERIFY(!decode_session(bytes.substr(0, bytes.size() - 3)));
    QVERIFY(!decode_session(bytes + "x"));
    QVERIFY(!decode_session("not a session"));

    SessionRecord named{take_snapshot(form), false, "/tmp/f\xC3\xBCr 2.txt"};
    back = decode_session(encode_session(named));
    QVERIFY(back);
    QCOMPARE(back->path, named.path);
    QVERIFY(!back->unsaved);
    // A file from before the form's file was kept: the same fields without the path.
    std::string older = encode_session(SessionRecord{take_snapshot(form), true, ""});
    // 17 is the length of "karvel-session 2\n". The replace swaps that header and the path field
    // for a version 1 header followed by "1:1\n", dropping the "0:\n" that the empty path wrote.
    const std::string pathField = "1:1\n0:\n";
    QVERIFY(older.starts_with("karvel-session 2\n" + pathField));
    older.replace(0, 17 + pathField.size(), "karvel-session 1\n1:1\n");
    back = decode_session(older);
    QVERIFY(back);
    QVERIFY(back->form == record.form);
    QVERIFY(back->unsaved);
    QCOMPARE(back->path, std::string());
  }

  // Recovering replaces unsaved changes only when the operator says so, and
  // the file label then names the recovered form's file.
  void recoveringAsksFirstAndNamesTheRecoveredFile() {
    {
      // The first window saves to form.txt and then edits the form, so the session on disk holds
      // unsaved changes and names form.txt. writeNow and flush put it on disk before the window is
      // destroyed.
      auto first = openWindow();
      first->setFileDialogs(std::make_unique<FakeDialogs>(
          std::make_shared<FakeDialogs::Log>(FakeDialogs::Log{{files_->filePath("form.txt")}, {}, {}, {}, {}})));
      first->menus()->findChild<QAction*>("FileSave")->trigger();
      first->controls().lines[2].msg->setText("NOT SAVED");
      QVERIFY(first->fileWork().session()->writeNow());
      first->fileWork().session()->flush();
    }
    // The second window saves as scan.txt and then edits, so any recovery would have to replace
    // unsaved work.
    auto second = openWindow();
    auto dialogs = useFakeDialogs(*second);
    const auto label = [&] {
      QCoreApplication::processEvents();  // the mark follows from the event loop
      return second->surface()->findChild<QLabel*>("file_name")->text();
    };
    dialogs->answers << files_->filePath("scan.txt");
    second->menus()->findChild<QAction*>("FileSaveAs")->trigger();
    second->controls().lines[4].msg->setText("SCANNED");
    QCOMPARE(label(), QStringLiteral("scan.txt (modified)"));
    const FormSnapshot edited = take_snapshot(second->form());

    // With cancel, recovery returns false and the edited form and its label stay as they were. The
    // question names scan.txt, the file currently open.
    dialogs->unsavedAnswers << UnsavedChoice::cancel;
    QVERIFY(!second->fileWork().recoverLastSession());
    QCOMPARE(dialogs->unsavedAsked, QStringList{"scan.txt"});
    QVERIFY(take_snapshot(second->form()) == edited);
    QCOMPARE(label(), QStringLiteral("scan.txt (modified)"));

    // With discard, the recovered form arrives still marked modified, because the stored record
    // was unsaved, and its file becomes the absolute path of form.txt.
    dialogs->unsavedAnswers << UnsavedChoice::discard;
    QVERIFY(second->fileWork().recoverLastSession());
    QCOMPARE(second->controls().lines[2].msg->text(), QStringLiteral("NOT SAVED"));
    QCOMPARE(label(), QStringLiteral("form.txt (modified)"));
    QCOMPARE(second->fileWork().files()->currentPath(), QFileInfo(files_->filePath("form.txt")).absoluteFilePath());
    // Saving it writes the recovered form to its own file.
    second->menus()->findChild<QAction*>("FileSave")->trigger();
    QCOMPARE(label(), QStringLiteral("form.txt"));
    QCOMPARE(readFile(files_->filePath("form.txt")), QByteArray::fromStdString(settings_text(second->form())));
  }

  // With an empty state folder, no bar is shown at start-up, and the menu entry leaves the form
  // unchanged and only reports in the printer status.
  void nothingIsOfferedWithoutAnEarlierSession() {
    auto window = openWindow();
    QVERIFY(!offerOf(*window));
    const FormSnapshot before = take_snapshot(window->form());
    window->menus()->findChild<QAction*>("FileRecoverSession")->trigger();
    QVERIFY(take_snapshot(window->form()) == before);
    QCOMPARE(window->controls().printer_status->text(), QStringLiteral("no earlier session to recover"));
  }

  // The first window is never closed: what it wrote before it stopped is
  // all the next one has, as after a killed process.
  void aKilledSessionIsRecoveredExactly() {
    // writeNow performs the delayed write at once. Since the first window is not destroyed until
    // the end, that write is the only thing the second window can find.
    auto first = openWindow();
    change(*first);
    QVERIFY(first->fileWork().session()->writeNow());  // the delayed write, done before the end
    const FormSnapshot expected = take_snapshot(first->form());

    auto second = openWindow();
    // Opening the second window does not recover anything by itself; the form changes only when
    // the recover button is clicked.
    QVERIFY(take_snapshot(second->form()) == demonstrationTicket());  // the start-up form is untouched
    QWidget* offer = offerOf(*second);
    QVERIFY(offer && offer->isVisible());
    offer->findChild<QPushButton*>("recover")->click();
    QVERIFY(take_snapshot(second->form()) == expected);
    // Both forms are repainted so that print_info is computed afresh before the two are compared.
    first->form().request_repaint();
    second->form().request_repaint();
    QCOMPARE(second->printing().wholePrintText().print_info, first->printing().wholePrintText().print_info);
    QCOMPARE(second->controls().lines[2].msg->text(), QString::fromUtf8("zw\xC3\xB6lf"));
    QVERIFY(!second->controls().lines[13].get_file->isHidden());
    second.reset();
    first.reset();
  }

  // The bar asks first too, and stays while the operator keeps the form.
  void theOfferAsksBeforeReplacingEdits() {
    // No writeNow here: the session reaches disk only because the first window is destroyed at the
    // end of the block.
    FormSnapshot expected;
    {
      auto first = openWindow();
      change(*first);
      expected = take_snapshot(first->form());
    }
    auto second = openWindow();
    auto dialogs = useFakeDialogs(*second);
    // The typed edit makes the form unsaved, so the recover button has to ask. The question names
    // "untitled" because no file is open.
    second->controls().lines[7].msg->setText("TYPED FIRST");
    QWidget* offer = offerOf(*second);
    QVERIFY(offer);
    dialogs->unsavedAnswers << UnsavedChoice::cancel;
    offer->findChild<QPushButton*>("recover")->click();
    QCOMPARE(dialogs->unsavedAsked, QStringList{"untitled"});
    QCOMPARE(second->controls().lines[7].msg->text(), QStringLiteral("TYPED FIRST"));
    // Deferred deletions are flushed first, so a bar that had been removed would already be gone
    // before the visibility check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(offerOf(*second) && offerOf(*second)->isVisible());

    dialogs->unsavedAnswers << UnsavedChoice::discard;
    offer->findChild<QPushButton*>("recover")->click();
    QVERIFY(take_snapshot(second->form()) == expected);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!offerOf(*second));
  }

  // Offered once; the menu entry still brings it back later.
  void theOfferComesOnceTheMenuAlways() {
    // After the second window dismisses the bar, the third one shows none, yet recoverLastSession
    // still returns the session the first window left.
    FormSnapshot expected;
    {
      auto first = openWindow();
      change(*first);
      expected = take_snapshot(first->form());
    }  // closing writes what was waiting
    {
      auto second = openWindow();
      QVERIFY(offerOf(*second));
      offerOf(*second)->findChild<QPushButton*>("dismiss")->click();
    }
    auto third = openWindow();
    QVERIFY(!offerOf(*third));
    QVERIFY(third->fileWork().recoverLastSession());
    QVERIFY(take_snapshot(third->form()) == expected);
  }

  // Saving marks the stored session as saved, so no bar is offered, even though lastSession still
  // returns it.
  void aSavedSessionIsNotOffered() {
    {
      auto first = openWindow();
      change(*first);
      first->setFileDialogs(std::make_unique<FakeDialogs>(
          std::make_shared<FakeDialogs::Log>(FakeDialogs::Log{{files_->filePath("form.txt")}, {}, {}, {}, {}})));
      first->menus()->findChild<QAction*>("FileSave")->trigger();
    }
    auto second = openWindow();
    QVERIFY(!offerOf(*second));
    QVERIFY(second->fileWork().session()->lastSession().has_value());
  }
};

// QTEST_MAIN creates the QApplication the windows need and runs each private slot as a test.
QTEST_MAIN(SessionStoreTest)
#include "session_store_test.moc"
