// The data merge in the window: a CSV source opened from File, the record
// bar stepping through it, and PRINT sending every record to a loopback
// printer as the core merge would print them, or stopping between records.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <sstream>

#include "merge/merge_run.h"
#include "misbehaving_printer.h"
#include "printer/printer_link.h"
#include "window/field_text.h"
#include "window/menu_bar.h"
#include "window/form_history.h"
#include "window/merge_bar.h"
#include "window/merge_session.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;
using karvel::test::MisbehavingPrinter;

namespace {

// Quoting with a comma and a doubled quote, a line break inside a field,
// UTF-8, CRLF line ends, and copies set per record.
const std::string guests =
    "msg[0],msg[1],copies\r\n"
    "\"Smith, \"\"Jo\"\"\",Row 4,2\r\n"
    "Lee,\"Row 7\nSeat 2\",1\r\n"
    "Zo\xc3\xab Ann,Row 9,3\r\n";

QString writeFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return path;
}

// A counter that no column sets, so it runs on from record to record.
void addCounter(Form& form) {
  form.set_text(SlotField::msg, 2, "100");
  form.set_text(SlotField::inc, 2, "1");
  form.lose_focus(SlotField::inc, 2);
}

// What the core merge prints for the window's form as it is now, and the
// form it leaves behind. Worked on a copy cut off from the window.
struct CoreMerge {
  std::string jobs;  // every record's job, one after another
  std::vector<std::string> perRecord;
  Form after;
};

CoreMerge coreMerge(const Form& form, const std::string& csv) {
  CoreMerge merged{{}, {}, form};
  merged.after.on_change({});
  merged.after.on_repaint_request({});
  std::istringstream data(csv);
  merge_records(merged.after, data, RecordRange{}, true, [&](const MergedRecord& record) {
    merged.jobs += record.print_info;
    merged.perRecord.emplace_back(record.print_info);
  });
  return merged;
}

bool openConnected(MainWindow& window) {
  if (!openAndActivate(window)) return false;
  return QTest::qWaitFor([&] { return window.socketState().connected(); }, 10000);
}

void mergeData(MainWindow& window) { window.menus()->findChild<QAction*>(QStringLiteral("FileMergeData"))->trigger(); }

}  // namespace

class WindowMergeTest : public QObject {
  Q_OBJECT

 private slots:
  void theRecordBarStepsThroughTheSource() {
    MainWindow window(nullptr, unusedLoopbackPort());
    QVERIFY(openAndActivate(window));
    auto dialogs = useFakeDialogs(window);
    QTemporaryDir dir;
    MergeBar* bar = window.mergeBar();
    QVERIFY(bar->isHidden());
    const std::string before = window.form().slot(0).msg;
    const std::string before1 = window.form().slot(1).msg;
    const std::string copiesBefore = window.form().setting(Setting::copies);

    // A fault anywhere in the source leaves the form and the bar alone.
    dialogs->answers << writeFile(dir, "bad.csv", "msg[0],row[0]\nA,10\nB,top\n");
    mergeData(window);
    QVERIFY2(window.controls().printer_status->text().contains(
                 QStringLiteral("line 3, column 2 (row[0]): not a slider position 'top'")),
             qPrintable(window.controls().printer_status->text()));
    QVERIFY(bar->isHidden());
    QVERIFY(!window.mergeSession());
    QCOMPARE(window.form().slot(0).msg, before);

    dialogs->answers << writeFile(dir, "guests.csv", guests);
    mergeData(window);
    QVERIFY(dialogs->openFilters.last().contains(QStringLiteral("*.csv")));
    QVERIFY(bar->isVisible());
    QVERIFY(window.controls().printer_status->text().isEmpty());  // the fault's notice is gone

    struct Step {
      QPushButton* press;
      int record;
      const char* msg0;
      const char* msg1;
      const char* copies;
    };
    const Step steps[] = {
        {nullptr, 1, "Smith, \"Jo\"", "Row 4", "2"},
        {bar->nextButton(), 2, "Lee", "Row 7\nSeat 2", "1"},
        {bar->lastButton(), 3, "Zo\xc3\xab Ann", "Row 9", "3"},
        {bar->previousButton(), 2, "Lee", "Row 7\nSeat 2", "1"},
        {bar->firstButton(), 1, "Smith, \"Jo\"", "Row 4", "2"},
    };
    for (const Step& step : steps) {
      if (step.press) step.press->click();
      QCOMPARE(bar->recordLabel()->text(), QStringLiteral("record %1 of 3").arg(step.record));
      QCOMPARE(window.form().slot(0).msg, std::string(step.msg0));
      QCOMPARE(window.form().slot(1).msg, std::string(step.msg1));
      QCOMPARE(window.form().setting(Setting::copies), std::string(step.copies));
      QCOMPARE(window.controls().lines[0].msg->text(), fieldText(step.msg0));
      QCOMPARE(window.controls().copies->text(), QString::fromLatin1(step.copies));
      // The preview and the ticket code come from a pass over the record.
      QVERIFY(window.lastPaint().ticket_code.find(step.msg0) != std::string::npos);
      QCOMPARE(bar->previousButton()->isEnabled(), step.record > 1);
      QCOMPARE(bar->nextButton()->isEnabled(), step.record < 3);
    }

    // A control the source sets shows the record's value over an edit.
    window.controls().lines[0].msg->setText(QStringLiteral("other"));
    window.controls().copies->setText(QStringLiteral("7"));
    QTRY_COMPARE(window.form().slot(0).msg, std::string("Smith, \"Jo\""));
    QCOMPARE(window.controls().lines[0].msg->text(), QStringLiteral("Smith, \"Jo\""));
    QCOMPARE(window.form().setting(Setting::copies), std::string("2"));
    QCOMPARE(window.controls().copies->text(), QStringLiteral("2"));

    // The rest of the form edits as usual.
    window.controls().lines[5].msg->setText(QStringLiteral("typed"));
    QCOMPARE(window.form().slot(5).msg, std::string("typed"));
    bar->nextButton()->click();
    QCOMPARE(window.form().slot(5).msg, std::string("typed"));

    // Another source opened over this one starts from the form as it was
    // before any merge.
    dialogs->answers << writeFile(dir, "seats.csv", "msg[1]\nSeat 9\n");
    mergeData(window);
    QCOMPARE(window.form().slot(0).msg, before);
    QCOMPARE(window.form().slot(1).msg, std::string("Seat 9"));
    QCOMPARE(window.form().setting(Setting::copies), copiesBefore);
    dialogs->answers << writeFile(dir, "guests.csv", guests);
    mergeData(window);
    bar->nextButton()->click();
    QCOMPARE(window.form().slot(0).msg, std::string("Lee"));

    // Stopping gives back what the source's controls held before the merge,
    // as one step of the form history; edits elsewhere stay.
    bar->stopButton()->click();
    QVERIFY(bar->isHidden());
    QVERIFY(!window.mergeSession());
    QCOMPARE(window.form().slot(0).msg, before);
    QCOMPARE(window.form().slot(1).msg, before1);
    QCOMPARE(window.form().setting(Setting::copies), copiesBefore);
    QCOMPARE(window.controls().lines[0].msg->text(), fieldText(before));
    QCOMPARE(window.controls().copies->text(), QString::fromStdString(copiesBefore));
    QCOMPARE(window.form().slot(5).msg, std::string("typed"));
    QVERIFY(window.lastPaint().ticket_code.find("Lee") == std::string::npos);
    QVERIFY(window.history()->undo());
    QCOMPARE(window.form().slot(0).msg, std::string("Lee"));
  }

  // One question, then record by record, each its own job: the bytes the
  // printer takes are those of the core merge, and the counter no column
  // sets runs on across records exactly as there.
  void printingAllRecordsSendsWhatTheCoreMergePrints() {
    MisbehavingPrinter printer({MisbehavingPrinter::Behaviour::read_all, 0, {}, 0, {}});
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    auto dialogs = useFakeDialogs(window);
    QTemporaryDir dir;
    addCounter(window.form());
    const CoreMerge expected = coreMerge(window.form(), guests);
    QCOMPARE(expected.perRecord.size(), std::size_t{3});
    QVERIFY(expected.after.slot(2).msg != "100");

    dialogs->answers << writeFile(dir, "guests.csv", guests);
    mergeData(window);
    window.mergeBar()->lastButton()->click();  // "all" starts from the first all the same
    QList<QPair<int, int>> asked;
    window.setMergePrintQuestion([&](int current, int count) {
      asked << qMakePair(current, count);
      return MergePrintChoice::all;
    });
    window.controls().BevelButton1->click();
    QVERIFY(window.mergeProgress());
    QTRY_VERIFY_WITH_TIMEOUT(!window.mergeProgress(), 20000);
    QCOMPARE(asked, (QList<QPair<int, int>>{{3, 3}}));
    QCOMPARE(window.controls().printer_status->text(), QStringLiteral("merge: records 1 to 3 of 3 sent"));
    QCOMPARE(window.mergeBar()->recordLabel()->text(), QStringLiteral("record 3 of 3"));
    QCOMPARE(window.form().slot(2).msg, expected.after.slot(2).msg);
    QCOMPARE(window.controls().lines[2].msg->text(), fieldText(expected.after.slot(2).msg));

    window.printer()->closeSocket();
    const std::string received = printer.received();
    QCOMPARE(received.size(), expected.jobs.size());
    QVERIFY(received == expected.jobs);
  }

  // A cancel while a record is on its way lets that record finish and
  // sends no further one; the counter moved on by the records sent only.
  void cancelStopsBetweenRecords() {
    MisbehavingPrinter printer({MisbehavingPrinter::Behaviour::read_all, 0, {}, 0, {}});
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    auto dialogs = useFakeDialogs(window);
    QTemporaryDir dir;
    addCounter(window.form());
    const CoreMerge expected = coreMerge(window.form(), guests);

    dialogs->answers << writeFile(dir, "guests.csv", guests);
    mergeData(window);
    window.setMergePrintQuestion([](int, int) { return MergePrintChoice::all; });
    int taken = 0;
    connect(window.printer(), &PrinterLink::jobHandedOver, this, [&] {
      if (++taken == 1) window.mergeProgress()->cancel();
    });
    window.controls().BevelButton1->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.mergeProgress(), 20000);
    QCOMPARE(window.controls().printer_status->text(),
             QStringLiteral("merge stopped, cancelled: record 1 of 3 sent"));
    QCOMPARE(taken, 1);
    QCOMPARE(window.form().slot(2).msg, std::string("101"));  // two copies of record 1: 100, 101
    QVERIFY(window.mergeBar()->isEnabled());

    // "Only this record" then sends the record shown as one PRINT would.
    window.setMergePrintQuestion([](int, int) { return MergePrintChoice::current; });
    window.mergeBar()->nextButton()->click();
    window.controls().BevelButton1->click();
    QTRY_COMPARE(taken, 2);

    window.printer()->closeSocket();
    const std::string received = printer.received();
    QVERIFY(received == expected.perRecord[0] + expected.perRecord[1]);
  }
};

QTEST_MAIN(WindowMergeTest)
#include "window_merge_test.moc"
