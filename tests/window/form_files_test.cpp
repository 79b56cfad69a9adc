// File → Open…, Save, Save As… and Open Recent, and the current file's name
// with its modified mark beside the ticket settings.

#include <sys/resource.h>
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "files/settings_file.h"
#include "window/field_edit.h"
#include "window/form_files.h"
#include "window/form_history.h"
#include "window/recent_files.h"
#include "window/menu_bar.h"
#include "window/ticket_surface.h"
#include "window/whole_file.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

// Each test starts a new window in init and stops it in cleanup. Dialog answers are queued on
// dialogs_ before the entry that opens the dialog is triggered. The test then checks what the
// dialogs were asked, which is recorded in lists such as saveSuggestions, openFilters and
// unsavedAsked.
class FormFilesTest : public QObject, WindowFixture {
  Q_OBJECT

 private:
  // Holds the INI files QSettings writes during the run. It lives as long as the test object, so
  // every test and every RecentFiles instance read the same store, and it is removed at the end.
  QTemporaryDir settingsDir_;

  // Returns the label text, such as "untitled" or "form.txt (modified)". Call it after the change
  // under test, because the mark is only up to date once pending events have run.
  QString fileName() const {
    QCoreApplication::processEvents();  // the mark follows from the event loop
    return window_->surface()->findChild<QLabel*>("file_name")->text();
  }
  // Gives the exact text a Save would write for the current form. It is compared with file
  // contents, and comparing it before and after an edit shows whether the edit changed anything a
  // file holds.
  std::string formText() const { return settings_text(window_->form()); }

 private slots:
  // Runs once, before any test. It fixes the organisation name, the INI format and the user-scope
  // path, so a plain QSettings() opens a file under settingsDir_ rather than the user's own
  // settings.
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("karvel-test"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
  }
  // Clearing first means no recent files or other stored values carry over between tests. The
  // QVERIFY ends the test if the window cannot start.
  void init() {
    QSettings().clear();
    QVERIFY(startWindow());
  }
  // Runs after every test, even one that failed, so the next init always finds no window.
  void cleanup() { stopWindow(); }

  // A whole-file read is bounded: a file at the bound is read whole, one a
  // byte past it refused by its size, never read or held.
  void aWholeFileReadStopsAtItsBound() {
    // 1 << 20 is 1048576 bytes, which is the "1 MiB" in the expected message below.
    const std::uint64_t bound = std::uint64_t{1} << 20;
    const QString atBound = dir_->filePath(QStringLiteral("at.bin"));
    const QString beyond = dir_->filePath(QStringLiteral("beyond.bin"));
    // Exactly 1048576 bytes of 'x', so the read must succeed and return every byte.
    writeFile(atBound, QByteArray(static_cast<qsizetype>(bound), 'x'));
    QFile sparse(beyond);
    QVERIFY(sparse.open(QIODevice::WriteOnly));
    // Extending the file by resize makes it 1048577 bytes without writing that content, so the
    // refusal can only come from the size check.
    QVERIFY(sparse.resize(static_cast<qint64>(bound) + 1));
    sparse.close();
    Result<std::string> whole = readWholeFile(atBound, bound);
    QVERIFY(whole);
    QCOMPARE(whole->size(), static_cast<std::size_t>(bound));
    // One byte over the bound must fail as too_large rather than be read partially or truncated.
    Result<std::string> refused = readWholeFile(beyond, bound);
    QVERIFY(!refused);
    QCOMPARE(refused.error().kind, ErrorKind::too_large);
    // The message shows the path with native separators. On this POSIX test the separators are
    // unchanged.
    QCOMPARE(QString::fromStdString(refused.error().message),
             QStringLiteral("cannot read %1: larger than 1 MiB").arg(QDir::toNativeSeparators(beyond)));
  }

  // A device is refused before a byte is read: /dev/zero would otherwise
  // be read until the bound, and a FIFO would wait for a writer.
  void aWholeFileReadRefusesWhatIsNoRegularFile() {
    // A named pipe in the temporary directory. Opening it for reading would block until a writer
    // appears, so reaching the check in time proves nothing was opened for reading.
    const QString fifo = dir_->filePath(QStringLiteral("fifo"));
    // mkfifo returns 0 on success. Mode 0600 lets only the test's user open it.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Both paths must fail with not_regular. The message uses the path exactly as given, not a
    // native-separator form.
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo}) {
      Result<std::string> read = readWholeFile(path, std::uint64_t{1} << 20);
      QVERIFY(!read);
      QCOMPARE(read.error().kind, ErrorKind::not_regular);
      QCOMPARE(QString::fromStdString(read.error().message), QStringLiteral("cannot read %1: not a regular file").arg(path));
    }
  }

  // The row name is also the action's object name, which theEntries looks up.
  void theEntries_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("FileOpen") << "FileOpen" << "&Open…" << "Ctrl+O";
    QTest::newRow("FileSave") << "FileSave" << "&Save" << "Ctrl+S";
    QTest::newRow("FileSaveAs") << "FileSaveAs" << "Save &As…" << "Ctrl+Shift+S";
    QTest::newRow("FileOpenRecent") << "FileOpenRecent" << "Open &Recent" << "";
    QTest::newRow("FileRecoverSession") << "FileRecoverSession" << "Re&cover Last Session" << "";
  }
  // Runs once per row of theEntries_data, fetching the columns in the order they were added.
  void theEntries() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QAction* action = menuEntry(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    // An empty string gives an empty QKeySequence, so the Open Recent and Recover rows check that
    // those entries have no shortcut.
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QVERIFY(action->isVisible() && action->isEnabled());
  }

  // A new window shows "untitled". Any edit to a value the file holds adds the " (modified)" mark.
  void startsUntitledAndUnmodified() {
    QCOMPARE(fileName(), QStringLiteral("untitled"));
    line(2).msg->setText("changed");
    QCOMPARE(fileName(), QStringLiteral("untitled (modified)"));
  }

  // The first Save asks where; later ones write the same file at once.
  void saveAsksOnceThenWritesTheCurrentFile() {
    // Marks the form modified, so the Save below has something to write.
    line(2).msg->setText("first");
    dialogs_->answers << path("form.txt");
    menuEntry("FileSave")->trigger();
    // An untitled form offers "MyInfo.txt" as its suggested name.
    QCOMPARE(dialogs_->saveSuggestions, QStringList{"MyInfo.txt"});
    QCOMPARE(readFile(path("form.txt")), QByteArray::fromStdString(formText()));
    QCOMPARE(fileName(), QStringLiteral("form.txt"));

    line(2).msg->setText("second");
    QCOMPARE(fileName(), QStringLiteral("form.txt (modified)"));
    menuEntry("FileSave")->trigger();
    // Still one suggestion: the second Save wrote the current file without opening a dialog.
    QCOMPARE(dialogs_->saveSuggestions.size(), 1);
    QCOMPARE(readFile(path("form.txt")), QByteArray::fromStdString(formText()));
    QCOMPARE(fileName(), QStringLiteral("form.txt"));
    // Changing back to what was saved is unmodified again.
    line(2).msg->setText("other");
    line(2).msg->setText("second");
    QCOMPARE(fileName(), QStringLiteral("form.txt"));
  }

  // Each Save As suggests where the form was last saved. The first suggests the default name, the
  // second the absolute path of a.txt.
  void saveAsSuggestsTheCurrentFile() {
    dialogs_->answers << path("a.txt");
    menuEntry("FileSaveAs")->trigger();
    dialogs_->answers << path("b.txt");
    menuEntry("FileSaveAs")->trigger();
    QCOMPARE(dialogs_->saveSuggestions, (QStringList{"MyInfo.txt", QFileInfo(path("a.txt")).absoluteFilePath()}));
    QCOMPARE(readFile(path("b.txt")), QByteArray::fromStdString(formText()));
    QCOMPARE(fileName(), QStringLiteral("b.txt"));
    // No answer is queued, so the dialog returns nothing. The form keeps b.txt as its file.
    menuEntry("FileSaveAs")->trigger();  // cancelled
    QCOMPARE(fileName(), QStringLiteral("b.txt"));
  }

  // A save that fails leaves the old file whole, says why and keeps the mark.
  void saveIsAtomic() {
    // Gives the form a saved file, whose bytes serve as the reference below.
    dialogs_->answers << path("form.txt");
    menuEntry("FileSave")->trigger();
    const QByteArray saved = readFile(path("form.txt"));
    // 200 characters make the settings text longer than the 64-byte limit set below, so the write
    // must fail partway.
    line(2).msg->setText(QString(200, 'x'));
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 64;
    // SIGXFSZ is ignored before the limit is lowered. Without this, going over the limit would
    // kill the test process instead of making the write fail.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    menuEntry("FileSave")->trigger();
    // The limit and then the handler are restored before any check. A failing QCOMPARE returns at
    // once and would otherwise leave later tests with the 64-byte limit.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(readFile(path("form.txt")), saved);
    QVERIFY2(c().printer_status->text().startsWith("not saved: "), qPrintable(c().printer_status->text()));
    // Only form.txt remains, so no partly written temporary file is left behind.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"form.txt"});
    QCOMPARE(fileName(), QStringLiteral("form.txt (modified)"));
  }

  // Open loads through the settings reader, is one undoable step and
  // goes to the top of Open Recent.
  void openLoadsRemembersAndUndoes() {
    // Builds the file's contents with the same writer the save uses, so the expected form text is
    // known exactly.
    Form other;
    other.set_text(SlotField::msg, 3, "FROM FILE");
    QVERIFY(writeFile(path("other.txt"), QByteArray::fromStdString(settings_text(other))));
    const std::string before = formText();
    dialogs_->answers << path("other.txt");
    menuEntry("FileOpen")->trigger();
    // The Open dialog offers text files in both letter cases, then all files.
    QCOMPARE(dialogs_->openFilters, QStringList{"Text files (*.txt *.TXT);;All files (*)"});
    QCOMPARE(formText(), settings_text(other));
    QCOMPARE(line(3).msg->text(), QStringLiteral("FROM FILE"));
    QCOMPARE(fileName(), QStringLiteral("other.txt"));
    // Recent entries are numbered from 1 with an accelerator and show the absolute native path.
    QCOMPARE(menuEntry("FileRecent1")->text(), "&1 " + QDir::toNativeSeparators(QFileInfo(path("other.txt")).absoluteFilePath()));

    // One undo goes back to the form from before Open. This shows the whole load was a single
    // history step.
    menuEntry("EditUndoForm")->trigger();
    QCOMPARE(formText(), before);
    line(3).msg->setText("edited");
    // The edit on the line above marks the form, so reopening asks first. Discard is queued as the
    // answer.
    dialogs_->unsavedAnswers << UnsavedChoice::discard;
    menuEntry("FileRecent1")->trigger();
    QCOMPARE(formText(), settings_text(other));
  }

  // Open… and Open Recent ask before they replace unsaved changes: Save
  // writes them to the form's file first, Discard drops them, Cancel keeps
  // the form and opens nothing.
  void replacingUnsavedChangesAsksFirst_data() {
    // Two entries × three choices give six rows. FileRecent2 exists because the test opens two
    // files before acting.
    QTest::addColumn<QString>("action");
    QTest::addColumn<UnsavedChoice>("choice");
    for (const char* action : {"FileOpen", "FileRecent2"}) {
      QTest::addRow("%s, save", action) << action << UnsavedChoice::save;
      QTest::addRow("%s, discard", action) << action << UnsavedChoice::discard;
      QTest::addRow("%s, cancel", action) << action << UnsavedChoice::cancel;
    }
  }
  void replacingUnsavedChangesAsksFirst() {
    QFETCH(QString, action);
    QFETCH(UnsavedChoice, choice);
    Form next;
    next.set_text(SlotField::msg, 3, "NEXT");
    QVERIFY(writeFile(path("next.txt"), QByteArray::fromStdString(settings_text(next))));
    Form current;
    current.set_text(SlotField::msg, 3, "CURRENT");
    QVERIFY(writeFile(path("current.txt"), QByteArray::fromStdString(settings_text(current))));
    // One answer for each of the two Opens below. After them the form is current.txt.
    dialogs_->answers << path("next.txt") << path("current.txt");
    menuEntry("FileOpen")->trigger();
    menuEntry("FileOpen")->trigger();  // Open Recent: current.txt, then next.txt
    QVERIFY(dialogs_->unsavedAsked.isEmpty());  // nothing unsaved yet
    line(3).msg->setText("EDITED");
    QCOMPARE(fileName(), QStringLiteral("current.txt (modified)"));
    const std::string edited = formText();

    dialogs_->unsavedAnswers << choice;
    // Only File → Open… shows a file dialog. FileRecent2 already names next.txt, so it needs no
    // answer.
    if (action == "FileOpen") dialogs_->answers << path("next.txt");
    menuEntry(action)->trigger();
    // The question names the current file by its short name, once, whatever the answer.
    QCOMPARE(dialogs_->unsavedAsked, QStringList{"current.txt"});
    // Save writes the edited form to current.txt before next.txt loads. Discard loads next.txt and
    // leaves current.txt as written. Cancel leaves both the form and the file untouched.
    switch (choice) {
      case UnsavedChoice::save:
        QCOMPARE(readFile(path("current.txt")), QByteArray::fromStdString(edited));
        QCOMPARE(formText(), settings_text(next));
        QCOMPARE(fileName(), QStringLiteral("next.txt"));
        break;
      case UnsavedChoice::discard:
        QCOMPARE(readFile(path("current.txt")), QByteArray::fromStdString(settings_text(current)));
        QCOMPARE(formText(), settings_text(next));
        QCOMPARE(fileName(), QStringLiteral("next.txt"));
        break;
      case UnsavedChoice::cancel:
        QCOMPARE(readFile(path("current.txt")), QByteArray::fromStdString(settings_text(current)));
        QCOMPARE(formText(), edited);
        QCOMPARE(fileName(), QStringLiteral("current.txt (modified)"));
        QCOMPARE(dialogs_->openFilters.size(), 2);  // no file was asked for
        break;
    }
  }

  // Copies, increments and the printer address are not in the file: they
  // leave the mark alone (a Save would write the same bytes), Open asks
  // nothing about them and they stay with the session; the Save dialog
  // says so. A value the file holds marks the form as before.
  void onlyWhatTheFileHoldsMarksTheForm_data() {
    // Each row names a control and whether changing it marks the form. Only height, which the file
    // holds, does.
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("marks");
    QTest::newRow("copies") << "copies" << false;
    QTest::newRow("increment") << "inc" << false;
    QTest::newRow("printer address") << "ip_address" << false;
    QTest::newRow("height, which the file holds") << "height" << true;
  }
  // Saves first, so the form has a file and no mark before the change under test.
  void onlyWhatTheFileHoldsMarksTheForm() {
    QFETCH(QString, control);
    QFETCH(bool, marks);
    Form next;
    next.set_text(SlotField::msg, 3, "NEXT");
    QVERIFY(writeFile(path("next.txt"), QByteArray::fromStdString(settings_text(next))));
    dialogs_->answers << path("form.txt");
    menuEntry("FileSave")->trigger();
    QCOMPARE(dialogs_->saveCaptions.size(), 1);
    // The Save dialog's caption must mention each value that stays out of the file, and that it is
    // not saved.
    for (const char* said : {"copies", "increments", "printer address", "not saved"}) {
      QVERIFY2(dialogs_->saveCaptions.first().contains(QLatin1String(said)), qPrintable(dialogs_->saveCaptions.first()));
    }
    const std::string saved = formText();
    QCOMPARE(fileName(), QStringLiteral("form.txt"));

    // Defaults to the copies field. The other rows replace it with the field they name.
    QLineEdit* edit = c().copies;
    if (control == "inc") edit = line(4).inc;
    if (control == "ip_address") edit = c().ip_address;
    if (control == "height") edit = line(4).height;
    // The address field is given something shaped like an address. The number fields get "7".
    const QString typed = control == "ip_address" ? QStringLiteral("127.0.0.2") : QStringLiteral("7");
    edit->setText(typed);
    QCOMPARE(formText() != saved, marks);  // what a Save would write differs
    QCOMPARE(fileName(), marks ? QStringLiteral("form.txt (modified)") : QStringLiteral("form.txt"));

    dialogs_->unsavedAnswers << UnsavedChoice::discard;
    dialogs_->answers << path("next.txt");
    menuEntry("FileOpen")->trigger();
    // Opening asks about unsaved changes only when the edit marked the form.
    QCOMPARE(dialogs_->unsavedAsked.size(), marks ? 1 : 0);
    QCOMPARE(formText(), settings_text(next));
    QCOMPARE(fileName(), QStringLiteral("next.txt"));
    if (!marks) QCOMPARE(edit->text(), typed);  // the session's, kept
  }

  // An untitled form is saved through Save As…; leaving that dialog keeps the form.
  void savingAnUntitledFormFirstAsksWhere() {
    // next.txt holds a plain Form's settings text, so loading it does not depend on the start-up
    // values.
    QVERIFY(writeFile(path("next.txt"), QByteArray::fromStdString(settings_text(Form()))));
    line(3).msg->setText("EDITED");
    const std::string edited = formText();
    dialogs_->unsavedAnswers << UnsavedChoice::save;
    dialogs_->answers << QString() << path("next.txt");  // Save As… cancelled
    menuEntry("FileOpen")->trigger();
    // Save first goes to Save As… for an untitled form, which suggests the default name.
    QCOMPARE(dialogs_->unsavedAsked, QStringList{"untitled"});
    QCOMPARE(dialogs_->saveSuggestions, QStringList{"MyInfo.txt"});
    // The Save As… was cancelled, so the Open dialog never appeared and the form stays as edited.
    QVERIFY(dialogs_->openFilters.isEmpty());
    QCOMPARE(formText(), edited);
    // The next.txt answer was never used. Clearing it keeps the second round's answers in their
    // intended order.
    dialogs_->answers.clear();

    dialogs_->unsavedAnswers << UnsavedChoice::save;
    // The first answer goes to Save As…, which writes saved.txt. The second goes to the Open that
    // follows.
    dialogs_->answers << path("saved.txt") << path("next.txt");
    menuEntry("FileOpen")->trigger();
    QCOMPARE(readFile(path("saved.txt")), QByteArray::fromStdString(edited));
    QCOMPARE(fileName(), QStringLiteral("next.txt"));
  }

  // The specified "restore" button replaces the form without a question.
  void theRestoreButtonDoesNotAsk() {
    // The restore button loads through the Open dialog but never asks about the unsaved edit.
    Form other;
    other.set_text(SlotField::msg, 3, "RESTORED");
    QVERIFY(writeFile(path("other.txt"), QByteArray::fromStdString(settings_text(other))));
    line(3).msg->setText("EDITED");
    dialogs_->answers << path("other.txt");
    c().restore->click();
    QVERIFY(dialogs_->unsavedAsked.isEmpty());
    QCOMPARE(line(3).msg->text(), QStringLiteral("RESTORED"));
  }

  // Open Recent is never an empty popup (which some window systems never
  // show again once shown empty): without files it says so. It lists the
  // files added since, and those another window of the viewer added.
  void openRecentFillsItselfWhenFilesAreAdded() {
    // Looks up the File menu and its Open Recent submenu by object name.
    QMenu* file = window_->menus()->findChild<QMenu*>("FileMenu");
    QMenu* recent = window_->menus()->findChild<QMenu*>("FileOpenRecent");
    // Opens the File menu, highlights Open Recent and presses Right to open the submenu, as a user
    // would. It reports whether the submenu is showing.
    const auto openRecent = [&] {
      file->popup(window_->mapToGlobal(QPoint(20, 20)));
      file->setActiveAction(recent->menuAction());
      QTest::keyClick(file, Qt::Key_Right);
      return recent->isVisible();
    };
    const auto closeMenus = [&] {
      recent->hide();
      file->hide();
    };
    // Lists only enabled entries, so the disabled "No Recent Files" line counts as no entry.
    const auto entries = [&] {
      QStringList texts;
      for (QAction* action : recent->actions()) {
        if (action->isEnabled()) texts << action->text();
      }
      return texts;
    };

    QVERIFY(openRecent());
    // The submenu shows with one entry, "No Recent Files". The checks below make sure it is
    // neither empty nor zero-sized.
    QVERIFY(entries().isEmpty());
    QVERIFY2(!recent->size().isEmpty(), "shown as an empty popup");
    QCOMPARE(recent->actions().size(), 1);
    QCOMPARE(recent->actions().first()->text(), QStringLiteral("No Recent Files"));
    closeMenus();

    dialogs_->answers << path("first.txt");
    menuEntry("FileSaveAs")->trigger();
    QVERIFY(openRecent());
    QCOMPARE(entries(), QStringList{"&1 " + QDir::toNativeSeparators(QFileInfo(path("first.txt")).absoluteFilePath())});
    QCOMPARE(recent->actions().size(), 1);
    closeMenus();

    // A separate RecentFiles instance writes the shared settings. The open window's menu must pick
    // the file up the next time it opens.
    RecentFiles().add(path("elsewhere.txt"));  // saved by another window
    QVERIFY(openRecent());
    QCOMPARE(entries().size(), 2);
    // The most recently added file comes first.
    QCOMPARE(entries().first(), "&1 " + QDir::toNativeSeparators(QFileInfo(path("elsewhere.txt")).absoluteFilePath()));
    closeMenus();
  }

  // Saving with the button and then restoring the same file keeps that file as the form's file.
  void theRestoreButtonMakesTheFileCurrent() {
    dialogs_->answers << path("kept.txt");
    c().save->click();
    // The save button behaves like Save: an untitled form asks where and then names the file.
    QCOMPARE(fileName(), QStringLiteral("kept.txt"));
    line(1).msg->setText("zzz");
    dialogs_->answers << path("kept.txt");
    c().restore->click();
    QCOMPARE(fileName(), QStringLiteral("kept.txt"));
  }

  void recentHoldsTheLastEight() {
    // Ten different files are saved in turn, so the two oldest must drop out of an eight-entry
    // list.
    for (int i = 0; i < 10; ++i) {
      dialogs_->answers << dir_->filePath(QStringLiteral("f%1.txt").arg(i));
      menuEntry("FileSaveAs")->trigger();
    }
    QCOMPARE(window_->fileWork().files()->recent().paths().size(), 8);
    // Newest first: f9 at the top and f2 last, so f0 and f1 are gone.
    QCOMPARE(window_->fileWork().files()->recent().paths().first(), QFileInfo(path("f9.txt")).absoluteFilePath());
    QCOMPARE(window_->fileWork().files()->recent().paths().last(), QFileInfo(path("f2.txt")).absoluteFilePath());
    // Menu entries follow the list: FileRecent1 to FileRecent8 exist and a ninth does not.
    QVERIFY(menuEntry("FileRecent8"));
    QVERIFY(!menuEntry("FileRecent9"));
  }

  // Opening a recent file that no longer exists leaves the form as it was, reports why in the
  // status line and removes the file from the list.
  void aRecentFileThatIsGoneSaysSoAndLeaves() {
    dialogs_->answers << path("gone.txt");
    menuEntry("FileSaveAs")->trigger();
    QFile::remove(path("gone.txt"));
    const std::string before = formText();
    menuEntry("FileRecent1")->trigger();
    QCOMPARE(formText(), before);
    QVERIFY2(c().printer_status->text().startsWith("cannot read "), qPrintable(c().printer_status->text()));
    QVERIFY(window_->fileWork().files()->recent().paths().isEmpty());
  }
};

QTEST_MAIN(FormFilesTest)
#include "form_files_test.moc"
