// File → Open…, Save, Save As… and Open Recent, and the current file's name
// with its modified mark beside the ticket settings.

#include <sys/resource.h>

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
#include "window/form_files.h"
#include "window/form_history.h"
#include "window/menu_bar.h"
#include "window/ticket_surface.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

class FormFilesTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settingsDir_;
  std::unique_ptr<MainWindow> window_;
  std::shared_ptr<FakeDialogs::Log> dialogs_;
  std::unique_ptr<QTemporaryDir> dir_;

  const WindowControls& c() const { return window_->controls(); }
  const SlotLine& line(int slot) const { return c().lines[static_cast<std::size_t>(slot)]; }
  QAction* entry(const QString& name) const { return window_->menus()->findChild<QAction*>(name); }
  QString fileName() const {
    QCoreApplication::processEvents();  // the mark follows from the event loop
    return window_->surface()->findChild<QLabel*>("file_name")->text();
  }
  QString path(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }
  std::string formText() const { return settings_text(window_->form()); }

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("karvel-test"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
  }
  void init() {
    QSettings().clear();
    dir_ = std::make_unique<QTemporaryDir>();
    window_ = std::make_unique<MainWindow>(nullptr, unusedLoopbackPort());
    dialogs_ = useFakeDialogs(*window_);
    QVERIFY(openAndActivate(*window_));
  }
  void cleanup() { window_.reset(); }

  void theEntries_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("FileOpen") << "FileOpen" << "&Open…" << "Ctrl+O";
    QTest::newRow("FileSave") << "FileSave" << "&Save" << "Ctrl+S";
    QTest::newRow("FileSaveAs") << "FileSaveAs" << "Save &As…" << "Ctrl+Shift+S";
    QTest::newRow("FileOpenRecent") << "FileOpenRecent" << "Open &Recent" << "";
    QTest::newRow("FileRecoverSession") << "FileRecoverSession" << "Recover &Last Session" << "";
  }
  void theEntries() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QAction* action = entry(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QVERIFY(action->isVisible() && action->isEnabled());
  }

  void startsUntitledAndUnmodified() {
    QCOMPARE(fileName(), QStringLiteral("untitled"));
    line(2).msg->setText("changed");
    QCOMPARE(fileName(), QStringLiteral("untitled (modified)"));
  }

  // The first Save asks where; later ones write the same file at once.
  void saveAsksOnceThenWritesTheCurrentFile() {
    line(2).msg->setText("first");
    dialogs_->answers << path("form.txt");
    entry("FileSave")->trigger();
    QCOMPARE(dialogs_->saveSuggestions, QStringList{"MyInfo.txt"});
    QCOMPARE(readFile(path("form.txt")), QByteArray::fromStdString(formText()));
    QCOMPARE(fileName(), QStringLiteral("form.txt"));

    line(2).msg->setText("second");
    QCOMPARE(fileName(), QStringLiteral("form.txt (modified)"));
    entry("FileSave")->trigger();
    QCOMPARE(dialogs_->saveSuggestions.size(), 1);
    QCOMPARE(readFile(path("form.txt")), QByteArray::fromStdString(formText()));
    QCOMPARE(fileName(), QStringLiteral("form.txt"));
    // Changing back to what was saved is unmodified again.
    line(2).msg->setText("other");
    line(2).msg->setText("second");
    QCOMPARE(fileName(), QStringLiteral("form.txt"));
  }

  void saveAsSuggestsTheCurrentFile() {
    dialogs_->answers << path("a.txt");
    entry("FileSaveAs")->trigger();
    dialogs_->answers << path("b.txt");
    entry("FileSaveAs")->trigger();
    QCOMPARE(dialogs_->saveSuggestions, (QStringList{"MyInfo.txt", QFileInfo(path("a.txt")).absoluteFilePath()}));
    QCOMPARE(readFile(path("b.txt")), QByteArray::fromStdString(formText()));
    QCOMPARE(fileName(), QStringLiteral("b.txt"));
    entry("FileSaveAs")->trigger();  // cancelled
    QCOMPARE(fileName(), QStringLiteral("b.txt"));
  }

  // A save that fails leaves the old file whole, says why and keeps the mark.
  void saveIsAtomic() {
    dialogs_->answers << path("form.txt");
    entry("FileSave")->trigger();
    const QByteArray saved = readFile(path("form.txt"));
    line(2).msg->setText(QString(200, 'x'));
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 64;
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    entry("FileSave")->trigger();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(readFile(path("form.txt")), saved);
    QVERIFY2(c().printer_status->text().startsWith("not saved: "), qPrintable(c().printer_status->text()));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"form.txt"});
    QCOMPARE(fileName(), QStringLiteral("form.txt (modified)"));
  }

  // Open loads through the settings reader, is one undoable step and
  // goes to the top of Open Recent.
  void openLoadsRemembersAndUndoes() {
    Form other;
    other.set_text(SlotField::msg, 3, "FROM FILE");
    QVERIFY(writeFile(path("other.txt"), QByteArray::fromStdString(settings_text(other))));
    const std::string before = formText();
    dialogs_->answers << path("other.txt");
    entry("FileOpen")->trigger();
    QCOMPARE(dialogs_->openFilters, QStringList{"Text files (*.txt *.TXT);;All files (*)"});
    QCOMPARE(formText(), settings_text(other));
    QCOMPARE(line(3).msg->text(), QStringLiteral("FROM FILE"));
    QCOMPARE(fileName(), QStringLiteral("other.txt"));
    QCOMPARE(entry("FileRecent1")->text(), "&1 " + QDir::toNativeSeparators(QFileInfo(path("other.txt")).absoluteFilePath()));

    entry("EditUndoForm")->trigger();
    QCOMPARE(formText(), before);
    line(3).msg->setText("edited");
    entry("FileRecent1")->trigger();
    QCOMPARE(formText(), settings_text(other));
  }

  void theRestoreButtonMakesTheFileCurrent() {
    dialogs_->answers << path("kept.txt");
    c().save->click();
    QCOMPARE(fileName(), QStringLiteral("kept.txt"));
    line(1).msg->setText("zzz");
    dialogs_->answers << path("kept.txt");
    c().restore->click();
    QCOMPARE(fileName(), QStringLiteral("kept.txt"));
  }

  void recentHoldsTheLastEight() {
    for (int i = 0; i < 10; ++i) {
      dialogs_->answers << dir_->filePath(QStringLiteral("f%1.txt").arg(i));
      entry("FileSaveAs")->trigger();
    }
    QCOMPARE(window_->files()->recent().paths().size(), 8);
    QCOMPARE(window_->files()->recent().paths().first(), QFileInfo(path("f9.txt")).absoluteFilePath());
    QCOMPARE(window_->files()->recent().paths().last(), QFileInfo(path("f2.txt")).absoluteFilePath());
    QVERIFY(entry("FileRecent8"));
    QVERIFY(!entry("FileRecent9"));
  }

  void aRecentFileThatIsGoneSaysSoAndLeaves() {
    dialogs_->answers << path("gone.txt");
    entry("FileSaveAs")->trigger();
    QFile::remove(path("gone.txt"));
    const std::string before = formText();
    entry("FileRecent1")->trigger();
    QCOMPARE(formText(), before);
    QVERIFY2(c().printer_status->text().startsWith("cannot read "), qPrintable(c().printer_status->text()));
    QVERIFY(window_->files()->recent().paths().isEmpty());
  }
};

QTEST_MAIN(FormFilesTest)
#include "form_files_test.moc"
