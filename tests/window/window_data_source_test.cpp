// A merge's source beside CSV in the window: the data source dialog's
// preview of an SQLite query (its rows under the fields their columns set,
// or the database's refusal), and File → "Merge Data…" opening the file
// through the dialog's answer, its records typed into the form.

#include <sqlite3.h>

#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "window/data_source_dialog.h"
#include "window/merge_session.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

// A scratch database with two guests.
std::string guestsDatabase(const QTemporaryDir& dir) {
  // The database is created inside the temporary directory, so the caller must keep that directory
  // alive for as long as the returned path is used.
  const std::string path = dir.filePath(QStringLiteral("guests.sqlite")).toStdString();
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // The comma in 'Smith, Jo' checks that a value containing a comma still arrives as one field.
  sqlite3_exec(db,
               "CREATE TABLE guests(name TEXT, seat INTEGER);"
               "INSERT INTO guests VALUES ('Smith, Jo', 4), ('Lee', 7);",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

// Each alias names a form control. The first record then sets slot 0's msg to "Smith, Jo" and slot
// 1's msg to "4", because ORDER BY seat puts seat 4 before seat 7.
const char* const guestsQuery = "SELECT name AS \"msg[0]\", seat AS \"msg[1]\" FROM guests ORDER BY seat";

}  // namespace

class WindowDataSourceTest : public QObject {
  Q_OBJECT

 private slots:
  // Three dialogs share one database: a read query that previews rows, a write the database
  // refuses, and a column naming no control.
  void previewShowsTheFirstRowsOrTheRefusal() {
    QTemporaryDir dir;
    const std::string path = guestsDatabase(dir);
    DataSourceDialog dialog({path, {}, guestsQuery});
    dialog.preview();
    auto* rows = dialog.findChild<QTableWidget*>(QStringLiteral("data_preview"));
    auto* verdict = dialog.findChild<QLabel*>(QStringLiteral("data_verdict"));
    QCOMPARE(rows->columnCount(), 2);
    QCOMPARE(rows->horizontalHeaderItem(0)->text(), QStringLiteral("msg[0]"));
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("Smith, Jo"));
    // Row 1 is Lee, because rows are ordered by seat; the integer seat 7 is shown as the text "7".
    QCOMPARE(rows->item(1, 1)->text(), QStringLiteral("7"));
    QCOMPARE(verdict->text(), QStringLiteral("each column sets the control it names"));

    // The verdict carries SQLite's readonly-write message, so the preview opens the file without
    // write access and the rows stay for the next dialog.
    DataSourceDialog writing({path, {}, "DELETE FROM guests"});
    writing.preview();
    QVERIFY2(writing.findChild<QLabel*>(QStringLiteral("data_verdict"))->text().contains(
                 QStringLiteral("attempt to write a readonly database")),
             qPrintable(writing.findChild<QLabel*>(QStringLiteral("data_verdict"))->text()));
    // A column that names no known control is refused, and the verdict quotes its name.
    DataSourceDialog unknown({path, {}, "SELECT name AS \"nope[0]\" FROM guests"});
    unknown.preview();
    QVERIFY(unknown.findChild<QLabel*>(QStringLiteral("data_verdict"))->text().contains(QStringLiteral("nope[0]")));
  }

  void mergeDataOpensTheDatabaseThroughTheDialog() {
    MainWindow window(nullptr, unusedLoopbackPort());
    QVERIFY(openAndActivate(window));
    // The fake dialogs answer file pickers from a queue and record the filters each open dialog
    // offered.
    auto dialogs = useFakeDialogs(window);
    QTemporaryDir dir;
    const std::string path = guestsDatabase(dir);
    std::optional<sources::SourceRequest> asked;
    // The data source question is answered here without showing the dialog: the request it
    // receives is recorded, and the same name comes back with guestsQuery.
    window.merge().setSourceQuestion([&](const sources::SourceRequest& start) {
      asked = start;
      return sources::SourceRequest{start.name, {}, guestsQuery};
    });
    dialogs->answers << QString::fromStdString(path);
    window.menus()->findChild<QAction*>(QStringLiteral("FileMergeData"))->trigger();
    QVERIFY(dialogs->openFilters.last().contains(QStringLiteral("*.sqlite")));
    // The request handed to the question names the file that the open dialog returned.
    QVERIFY(asked && asked->name == path);
    QVERIFY(window.merge().session());
    QCOMPARE(window.merge().session()->count(), std::size_t{2});
    QCOMPARE(window.form().slot(0).msg, std::string("Smith, Jo"));
    QCOMPARE(window.form().slot(1).msg, std::string("4"));
  }
};

QTEST_MAIN(WindowDataSourceTest)
#include "window_data_source_test.moc"
