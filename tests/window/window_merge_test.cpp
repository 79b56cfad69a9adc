// The data merge in the window: a CSV source opened from File, the record
// bar stepping through it, and PRINT sending every record to a loopback
// printer as the core merge would print them, or stopping between records.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <sstream>

#include "files/session_file.h"
#include "joblog/job_log.h"
#include "merge/merge_run.h"
#include "misbehaving_printer.h"
#include "printer/printer_link.h"
#include "window/field_text.h"
#include "window/job_log_dialog.h"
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
  const Result<void> done = merge_records(merged.after, data, RecordRange{}, true, [&](const MergedRecord& record) {
    merged.jobs += record.print_info;
    merged.perRecord.emplace_back(record.print_info);
  });
  if (!done) qWarning("%s", done.error().message.c_str());
  return merged;
}

bool openConnected(MainWindow& window) {
  // A job counts once the connection stayed up this long after its last byte.
  window.printing().printer()->setJobTimings(std::chrono::seconds(5), std::chrono::seconds(30));
  if (!openAndActivate(window)) return false;
  return QTest::qWaitFor([&] { return window.printing().socketState().connected(); }, 10000);
}

// The latest `count` jobs of the job log, oldest first.
std::vector<joblog::JobRecord> lastJobs(std::size_t count) {
  std::vector<joblog::JobRecord> jobs = joblog::JobLog(joblog::JobLog::default_folder()).read()->jobs;
  if (jobs.size() > count) jobs.erase(jobs.begin(), jobs.end() - static_cast<std::ptrdiff_t>(count));
  return jobs;
}

// Eight guests, 200 tickets each: every record takes a slow printer a while.
std::string eightGuests() {
  std::string csv = "msg[0],copies\n";
  for (int i = 1; i <= 8; ++i) csv += "Guest " + std::to_string(i) + ",200\n";
  return csv;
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
    MergeBar* bar = window.merge().bar();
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
    QVERIFY(!window.merge().session());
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
      QVERIFY(window.preview().ticketCode().find(step.msg0) != std::string::npos);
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
    QVERIFY(!window.merge().session());
    QCOMPARE(window.form().slot(0).msg, before);
    QCOMPARE(window.form().slot(1).msg, before1);
    QCOMPARE(window.form().setting(Setting::copies), copiesBefore);
    QCOMPARE(window.controls().lines[0].msg->text(), fieldText(before));
    QCOMPARE(window.controls().copies->text(), QString::fromStdString(copiesBefore));
    QCOMPARE(window.form().slot(5).msg, std::string("typed"));
    QVERIFY(window.preview().ticketCode().find("Lee") == std::string::npos);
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
    window.merge().bar()->lastButton()->click();  // "all" starts from the first all the same
    QList<QPair<int, int>> asked;
    window.merge().setPrintQuestion([&](int current, int count) {
      asked << qMakePair(current, count);
      return MergePrintChoice::all;
    });
    window.controls().BevelButton1->click();
    QVERIFY(window.merge().progress());
    QTRY_VERIFY_WITH_TIMEOUT(!window.merge().progress(), 20000);
    QCOMPARE(asked, (QList<QPair<int, int>>{{3, 3}}));
    QCOMPARE(window.controls().printer_status->text(), QStringLiteral("merge: records 1 to 3 of 3 sent"));
    QCOMPARE(window.merge().bar()->recordLabel()->text(), QStringLiteral("record 3 of 3"));
    QCOMPARE(window.form().slot(2).msg, expected.after.slot(2).msg);
    QCOMPARE(window.controls().lines[2].msg->text(), fieldText(expected.after.slot(2).msg));
    // Each record's job is logged with the record it holds.
    const std::vector<joblog::JobRecord> logged = lastJobs(3);
    for (std::size_t i = 0; i < logged.size(); ++i) {
      QVERIFY(logged[i].complete);
      QCOMPARE(logged[i].records, std::optional<joblog::RecordRange>(joblog::RecordRange{i + 1, i + 1}));
    }
    // File → "Job Log…" shows them, newest first.
    JobLogDialog* jobLog = window.printing().showJobLog();
    QVERIFY2(jobLog->table()->item(0, 6)->text().contains(QStringLiteral("; records 3 to 3")),
             qPrintable(jobLog->table()->item(0, 6)->text()));

    window.printing().printer()->closeSocket();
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
    window.merge().setPrintQuestion([](int, int) { return MergePrintChoice::all; });
    int taken = 0;
    connect(window.printing().printer(), &PrinterLink::jobHandedOver, this, [&] {
      if (++taken == 1) window.merge().progress()->cancel();
    });
    window.controls().BevelButton1->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.merge().progress(), 20000);
    QCOMPARE(window.controls().printer_status->text(),
             QStringLiteral("merge stopped, cancelled: record 1 of 3 sent"));
    QCOMPARE(taken, 1);
    QCOMPARE(window.form().slot(2).msg, std::string("102"));  // record 1 printed 100, 101; 102 is next
    QVERIFY(window.merge().bar()->isEnabled());

    // "Only this record" then sends the record shown as one PRINT would.
    window.merge().setPrintQuestion([](int, int) { return MergePrintChoice::current; });
    window.merge().bar()->nextButton()->click();
    window.controls().BevelButton1->click();
    QTRY_COMPARE(taken, 2);

    window.printing().printer()->closeSocket();
    const std::string received = printer.received();
    QVERIFY(received == expected.perRecord[0] + expected.perRecord[1]);
  }

  // Cancel pressed while record 3 goes out: no further record starts; the
  // one going out is finished or cut off as the operator chooses, and the
  // status line and the log say which records went.
  void cancelMeansNoFurtherRecord_data() {
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("whole");
    QTest::newRow("finish record 3") << false << QStringLiteral("merge stopped, cancelled: records 1 to 3 of 8 sent") << 3;
    QTest::newRow("cut record 3 off")
        << true << QStringLiteral("merge stopped, cancelled, record 3 cut off: records 1 to 2 of 8 sent") << 2;
  }
  void cancelMeansNoFurtherRecord() {
    QFETCH(bool, cut);
    QFETCH(QString, status);
    QFETCH(int, whole);
    MisbehavingPrinter printer({MisbehavingPrinter::Behaviour::read_in_bursts, 4096, std::chrono::milliseconds(15),
                                4096, {}});
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    auto dialogs = useFakeDialogs(window);
    QTemporaryDir dir;
    const CoreMerge expected = coreMerge(window.form(), eightGuests());
    dialogs->answers << writeFile(dir, "eight.csv", eightGuests());
    mergeData(window);
    window.merge().setPrintQuestion([](int, int) { return MergePrintChoice::all; });
    int asked = 0;
    window.merge().setCancelQuestion([&](int record) {
      ++asked;
      [&] { QCOMPARE(record, 3); }();
      return cut ? MergeCancelChoice::cutRecord : MergeCancelChoice::finishRecord;
    });
    // The operator's press, while the dialog says record 3 is printing and
    // its bytes are on their way.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
      QProgressDialog* progress = window.merge().progress();
      if (!progress || progress->labelText() != QStringLiteral("Printing record 3 of 8")) return;
      if (!window.printing().printer()->busy()) return;
      watch.stop();
      progress->findChild<QPushButton*>()->click();
    });
    watch.start(1);
    const int before = static_cast<int>(joblog::JobLog(joblog::JobLog::default_folder()).read()->jobs.size());
    window.controls().BevelButton1->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.merge().progress(), 60000);
    QCOMPARE(asked, 1);
    QCOMPARE(window.controls().printer_status->text(), status);

    const std::vector<joblog::JobRecord> logged = joblog::JobLog(joblog::JobLog::default_folder()).read()->jobs;
    QCOMPARE(static_cast<int>(logged.size()) - before, 3);  // records 1 to 3, none after
    for (int i = 0; i < 3; ++i) {
      const joblog::JobRecord& job = logged[static_cast<std::size_t>(before + i)];
      QCOMPARE(job.records, std::optional<joblog::RecordRange>(joblog::RecordRange{std::uint64_t(i + 1), std::uint64_t(i + 1)}));
      QCOMPARE(job.complete, i < whole);
    }
    window.printing().printer()->closeSocket();
    const std::string received = printer.received();
    std::string sentWhole;
    for (int i = 0; i < whole; ++i) sentWhole += expected.perRecord[static_cast<std::size_t>(i)];
    QVERIFY(received.compare(0, sentWhole.size(), sentWhole) == 0);
    QVERIFY2(received.find("Guest 4") == std::string::npos, "record 4 never starts");
    if (!cut) QCOMPARE(received.size(), sentWhole.size());
  }

  // The viewer dies while record 3 of 8 goes out. The recovery file it left
  // says so; the next window gives the form back as it was before the
  // merge, says what printed and what may have, and goes on from record 4
  // with the numbers after record 3's, so no number prints twice.
  void aMergeCutShortByACrashGoesOnAfterTheRecordInDoubt() {
    QTemporaryDir state;
    qputenv("KARVEL_STATE_DIR", state.path().toLocal8Bit());
    const QString sessionPath = state.filePath(QStringLiteral("session.kvs"));
    QTemporaryDir dir;
    const QString csv = writeFile(dir, "eight.csv", eightGuests());
    std::string expectedRest;
    QByteArray leftBehind;
    {
      MisbehavingPrinter printer({MisbehavingPrinter::Behaviour::read_in_bursts, 4096, std::chrono::milliseconds(15),
                                  4096, {}});
      MainWindow window(nullptr, printer.port());
      QVERIFY(openConnected(window));
      auto dialogs = useFakeDialogs(window);
      addCounter(window.form());
      window.form().set_text(SlotField::msg, 0, "BEFORE");
      window.form().lose_focus(SlotField::msg, 0);
      const CoreMerge expected = coreMerge(window.form(), eightGuests());
      for (std::size_t i = 3; i < expected.perRecord.size(); ++i) expectedRest += expected.perRecord[i];
      dialogs->answers << csv;
      mergeData(window);
      window.merge().setPrintQuestion([](int, int) { return MergePrintChoice::all; });
      window.controls().BevelButton1->click();
      QTRY_VERIFY_WITH_TIMEOUT(window.merge().progress() &&
                                   window.merge().progress()->labelText() == QStringLiteral("Printing record 3 of 8") &&
                                   window.printing().printer()->busy(),
                               60000);
      // What a crash now would leave behind: the file written before
      // record 3's first byte.
      QFile file(sessionPath);
      QVERIFY(file.open(QIODevice::ReadOnly));
      leftBehind = file.readAll();
      window.printing().printer()->closeSocket();
      QTRY_VERIFY_WITH_TIMEOUT(!window.merge().progress(), 20000);
    }
    const Result<SessionRecord> record = decode_session(std::string_view(leftBehind.constData(), leftBehind.size()));
    QVERIFY(record.ok());
    QVERIFY(record->merge.has_value());
    QCOMPARE(record->merge->printed, std::uint64_t{2});
    QCOMPARE(record->merge->going_out, std::optional<std::uint64_t>(3));
    QFile::remove(sessionPath);
    QFile file(sessionPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(leftBehind);
    file.close();

    MisbehavingPrinter printer({MisbehavingPrinter::Behaviour::read_all, 0, {}, 0, {}});
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    QString summary;
    int next = 0;
    std::string shownFirst;
    window.merge().setResumeQuestion([&](const QString& said, int from) {
      summary = said;
      next = from;
      shownFirst = window.form().slot(0).msg;
      return true;
    });
    QVERIFY(window.fileWork().recoverLastSession());
    QCOMPARE(next, 4);
    QCOMPARE(shownFirst, std::string("BEFORE"));
    QCOMPARE(summary, QStringLiteral("the merge of %1 stopped when the viewer closed unexpectedly: records 1 to 2 "
                                     "printed; record 3 was going out and may have printed (see File → Job Log…)")
                          .arg(QDir::toNativeSeparators(csv)));
    QTRY_VERIFY_WITH_TIMEOUT(window.merge().progress() == nullptr, 60000);
    QCOMPARE(window.controls().printer_status->text(), QStringLiteral("merge: records 4 to 8 of 8 sent"));
    window.printing().printer()->closeSocket();
    const std::string received = printer.received();
    QCOMPARE(received.size(), expectedRest.size());
    QVERIFY(received == expectedRest);
    qunsetenv("KARVEL_STATE_DIR");
  }

  // The real question, left open while record 3 goes out whole: when the
  // run ends (the status line says the merge stopped), the question closes
  // with it instead of offering a "Cut It Off" that would do nothing.
  void theCancelQuestionClosesWhenTheMergeStops() {
    MisbehavingPrinter printer({MisbehavingPrinter::Behaviour::read_in_bursts, 4096, std::chrono::milliseconds(15),
                                4096, {}});
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    auto dialogs = useFakeDialogs(window);
    QTemporaryDir dir;
    dialogs->answers << writeFile(dir, "eight.csv", eightGuests());
    mergeData(window);
    window.merge().setPrintQuestion([](int, int) { return MergePrintChoice::all; });
    const auto question = [&window] {
      auto* box = window.findChild<QMessageBox*>(QStringLiteral("merge_cancel_question"));
      return box && box->isVisible() ? box : nullptr;
    };
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
      QProgressDialog* progress = window.merge().progress();
      if (!progress || progress->labelText() != QStringLiteral("Printing record 3 of 8")) return;
      if (!window.printing().printer()->busy()) return;
      watch.stop();
      progress->findChild<QPushButton*>()->click();  // the question opens, and waits
    });
    // Runs inside the question's own event loop.
    bool asked = false;
    int ticksOpenAfterStop = 0;
    QString statusWhileOpen;
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
      QMessageBox* box = question();
      if (box) asked = true;
      if (!box || window.merge().progress()) return;
      statusWhileOpen = window.controls().printer_status->text();
      if (++ticksOpenAfterStop < 20) return;
      for (QAbstractButton* button : box->buttons()) {  // what the operator would press
        if (button->text() == QStringLiteral("Cut It Off")) button->click();
      }
    });
    watch.start(1);
    look.start(10);
    window.controls().BevelButton1->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.merge().progress(), 60000);
    QTRY_VERIFY(!question());
    look.stop();
    QVERIFY(asked);
    QVERIFY2(ticksOpenAfterStop == 0, qPrintable("open after \"" + statusWhileOpen + "\""));
    QCOMPARE(window.controls().printer_status->text(),
             QStringLiteral("merge stopped, cancelled: records 1 to 3 of 8 sent"));
    window.printing().printer()->closeSocket();
    QVERIFY2(printer.received().find("Guest 4") == std::string::npos, "record 4 never starts");
  }
};

QTEST_MAIN(WindowMergeTest)
#include "window_merge_test.moc"
