// File → "Import Printer Code…": a job file's ticket replaces the form as
// one undoable step, after the question about unsaved changes, with its
// copies and increments set and what could not be imported shown.

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "files/settings_file.h"
#include "pass/paint_pass.h"
#include "window/field_edit.h"
#include "window/form_history.h"
#include "window/import_report_dialog.h"
#include "window/menu_bar.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

// A designer's job: three copies with a serial number stepping by 5.
QByteArray serialJob() {
  // Each slot's row and column maxima are set before its row and column.
  Form form;
  form.set_row_maximum(0, 600);
  form.set_column_maximum(0, 1000);
  form.set_row_maximum(1, 600);
  form.set_column_maximum(1, 1000);
  form.set_row(0, 20);
  form.set_column(0, 30);
  form.set_text(SlotField::msg, 0, "TICKET");
  form.set_row(1, 80);
  form.set_column(1, 30);
  form.set_text(SlotField::font, 1, "F3");
  form.set_text(SlotField::msg, 1, "100");
  // Slot 1 counts from 100 in steps of 5, which the import report names as a serial number.
  form.set_text(SlotField::inc, 1, "5");
  form.set_setting(Setting::copies, "3");
  // The job's bytes come from the same paint pass the window uses, so importing them and
  // repainting must reproduce them byte for byte.
  return QByteArray::fromStdString(paint_pass(form).print_info);
}

}  // namespace

class WindowImportTest : public QObject, WindowFixture {
  Q_OBJECT

 private:
  // The QSettings user-scope INI path points here, so saved settings stay in a scratch folder.
  QTemporaryDir settingsDir_;

  QAction* entry() const { return window_->menus()->findChild<QAction*>(QStringLiteral("FileImportCode")); }
  // Each call overwrites the same job.prn file in the fixture's folder.
  QString jobFile(const QByteArray& bytes) const {
    const QString path = dir_->filePath(QStringLiteral("job.prn"));
    writeFile(path, bytes);
    return path;
  }
  std::string printText() const { return paint_pass(window_->form()).print_info; }

 private slots:
  // Runs once before all tests; test-mode standard paths and the redirected settings path keep the
  // tests away from the user's real settings.
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("karvel-test"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
  }
  // Each test gets a fresh window and an unedited form; cleanup stops the window again.
  void init() {
    QVERIFY(startWindow());
  }
  void cleanup() { stopWindow(); }

  // In File after the merge's entries, before Print Run.
  void theEntryFollowsTheMergeInFile() {
    QAction* action = entry();
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("&Import Printer Code…"));
    auto* file = qobject_cast<QMenu*>(action->parent());
    QVERIFY(file);
    const auto at = [file, this](const char* name) {
      return file->actions().indexOf(window_->menus()->findChild<QAction*>(name));
    };
    // The entry sits directly after FileMergeDatabase and directly before FilePrintRun.
    QCOMPARE(file->actions().indexOf(action), at("FileMergeDatabase") + 1);
    QCOMPARE(file->actions().indexOf(action) + 1, at("FilePrintRun"));
  }

  void replacesTheFormAsOneUndoableStep() {
    // A snapshot of the form's settings text, so that undo can be checked for an exact restore.
    const std::string before = settings_text(window_->form());
    const QByteArray job = serialJob();
    dialogs_->answers << jobFile(job);
    entry()->trigger();
    QCOMPARE(QByteArray::fromStdString(printText()), job);
    QCOMPARE(window_->controls().copies->text(), QStringLiteral("3"));
    QCOMPARE(window_->controls().lines[1].inc->text(), QStringLiteral("5"));
    // The report names what was inferred.
    auto* report = window_->findChild<ImportReportDialog*>();
    QVERIFY(report);
    // Only slot 1's serial number is inferred; slot 0's fixed text needs no line in the report.
    QCOMPARE(report->lines(), QStringList{"slot 1: serial number from 100, increment 5"});
    QVERIFY(report->summary().contains(QStringLiteral("3 copies: the imported form prints the ticket as the job does")));
    report->close();
    // A single undo restores the whole earlier form and a single redo brings back the import, so
    // the import is one history step.
    window_->history()->undo();
    QCOMPARE(settings_text(window_->form()), before);
    window_->history()->redo();
    QCOMPARE(QByteArray::fromStdString(printText()), job);
  }

  void asksFirstWhenTheFormHasUnsavedChanges() {
    window_->controls().lines[2].msg->setText("unsaved");
    const std::string edited = settings_text(window_->form());
    const QString path = jobFile(serialJob());
    dialogs_->answers << path;
    // Choosing cancel leaves the edited form untouched.
    dialogs_->unsavedAnswers << UnsavedChoice::cancel;
    entry()->trigger();
    QCOMPARE(dialogs_->unsavedAsked.size(), 1);
    QCOMPARE(settings_text(window_->form()), edited);

    dialogs_->answers << path;
    // Choosing discard lets the import go ahead; the question is asked again because the form
    // still holds the edit.
    dialogs_->unsavedAnswers << UnsavedChoice::discard;
    entry()->trigger();
    QCOMPARE(dialogs_->unsavedAsked.size(), 2);
    QCOMPARE(QByteArray::fromStdString(printText()), serialJob());
  }

  void showsWhatCouldNotBeImported() {
    // The byte offsets count from zero: <RC20,20> and <F3> take bytes 0–12 and HELLO 13–17, so
    // <ZZ> starts at byte 18. <RC60,20> takes 22–30, AB 31–32 and <HW2,2> 33–39, so CD starts at
    // byte 40.
    dialogs_->answers << jobFile("<RC20,20><F3>HELLO<ZZ><RC60,20>AB<HW2,2>CD<p>");
    entry()->trigger();
    auto* report = window_->findChild<ImportReportDialog*>();
    QVERIFY(report);
    QVERIFY(report->isVisible());
    QCOMPARE(report->lines(), (QStringList{"byte 18: unknown or malformed tag <ZZ>, skipped",
                                           "byte 33: <HW2,2> changes nothing this ticket prints: no slot sends it",
                                           "byte 40: text after text at byte 31 without a position of its own: a slot "
                                           "starts at its own <RC>, not imported"}));
    QVERIFY(report->summary().contains(QStringLiteral("prints this ticket differently")));
    // Only text that follows its own <RC> is imported, so slots 0 and 1 get HELLO and AB and CD is
    // dropped.
    QCOMPARE(window_->form().slot(0).msg, std::string("HELLO"));
    QCOMPARE(window_->form().slot(1).msg, std::string("AB"));
  }

  // No file answer is queued, so the open dialog comes back as cancelled.
  void aCancelledDialogChangesNothing() {
    const std::string before = settings_text(window_->form());
    entry()->trigger();
    QCOMPARE(settings_text(window_->form()), before);
    QCOMPARE(dialogs_->unsavedAsked.size(), 0);
  }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(WindowImportTest)
#include "window_import_test.moc"
