// PRINT through a spooler queue chosen beside the typed address: the job
// goes to a real cupsd of the test's own, whose raw queue delivers to a
// reader on 127.0.0.1; the increments advance only once the spooler reports
// the job completed, and the job log records how it ended.

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "joblog/job_log.h"
#include "loopback_server.h"
#include "scratch_spooler.h"
#include "window/print_target.h"
#include "window/queue_printer.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

// Each test builds a window whose PRINT can go through a queue on the scratch spooler. The spooler
// lives for the whole run, while every test function gets a fresh state folder. That way the job
// log read under folder() holds only that function's jobs.
class WindowQueueTest : public QObject {
  Q_OBJECT

 private slots:
  // A missing spooler fails the run instead of skipping it; an empty reason means one can start.
  void initTestCase() {
    if (const std::string reason = test::ScratchSpooler::unavailable_reason(); !reason.empty()) {
      QFAIL(("no print spooler could start, and this run needs one: " + reason).c_str());
    }
    spooler_ = std::make_unique<test::ScratchSpooler>();
    // Set before any window exists, so every spooler client in this process, the window's queue
    // listing included, talks to the scratch spooler's socket.
    qputenv("CUPS_SERVER", QByteArray::fromStdString(spooler_->socket_path()));
  }
  void cleanupTestCase() { spooler_.reset(); }
  void init() {
    // Runs before each test function; a new XDG_STATE_HOME means the job log starts empty, which
    // the later checks for exactly one record rely on.
    state_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", state_->path().toUtf8());
  }

  // The typed address is entry 0 and carries an empty queue name; a queue added later shows up at
  // a higher index once the list is asked for, without moving the choice.
  void theTypedAddressIsTheFirstChoice() {
    MainWindow window(nullptr, unusedLoopbackPort());
    PrintTarget* target = window.printing().printTarget();
    QVERIFY(target);
    QCOMPARE(target->currentIndex(), 0);
    QVERIFY(target->queue().isEmpty());
    spooler_->add_raw_queue("listed", "socket://127.0.0.1:9");
    emit target->queuesWanted();
    QVERIFY(target->findData(QStringLiteral("listed")) > 0);
    QVERIFY(target->queue().isEmpty());  // listing chooses nothing
  }

  // Three copies starting at 500 by 5 print 500, 505 and 510. After the spooler reports
  // completion, the field holds 515 and the log records the range 500 to 510 for slot 14.
  void aCompletedQueueJobAdvancesTheNumbersAndIsLogged() {
    test::LoopbackServer reader;
    spooler_->add_raw_queue("tickets", "socket://127.0.0.1:" + std::to_string(reader.port()));
    MainWindow window(nullptr, unusedLoopbackPort());
    QVERIFY(openAndActivate(window));
    Form& form = window.form();
    form.set_setting(Setting::copies, "3");
    form.set_text(SlotField::msg, 14, "500");
    form.set_text(SlotField::inc, 14, "5");
    form.lose_focus(SlotField::inc, 14);
    emit window.printing().printTarget()->queuesWanted();
    window.printing().printTarget()->chooseQueue(QStringLiteral("tickets"));
    QCOMPARE(window.printing().printTarget()->queue(), QStringLiteral("tickets"));

    // Repainting first makes wholePrintText the text the reader must receive byte for byte.
    form.request_repaint();
    const std::string expected = window.printing().wholePrintText().print_info;
    window.controls().BevelButton1->click();
    // Submitting to the queue alone advances nothing; only the spooler's completion does.
    QCOMPARE(form.slot(14).msg, std::string("500"));  // not before the spooler says so
    QVERIFY(window.controls().error->isHidden());
    // The bound covers the spooler's round trip through its backend to the reader.
    QTRY_COMPARE_WITH_TIMEOUT(form.slot(14).msg, std::string("515"), 60000);
    QVERIFY(window.controls().printer_status->text().startsWith(QStringLiteral("tickets-")));
    QVERIFY(window.controls().printer_status->text().endsWith(QStringLiteral(" completed")));
    QVERIFY(reader.received() == expected);

    const std::vector<joblog::JobRecord> jobs = joblog::JobLog(folder()).read()->jobs;
    QCOMPARE(jobs.size(), std::size_t{1});
    QCOMPARE(jobs[0].queue, std::string("tickets"));
    // A queue job names its queue and leaves the printer field empty.
    QVERIFY(jobs[0].printer.empty());
    QVERIFY(jobs[0].complete);
    QVERIFY(jobs[0].serials == (std::vector<joblog::SerialRange>{{14, "500", "510"}}));
  }

  void anAbortedQueueJobAdvancesNothing() {
    test::ClosedPort closed;
    // The socket backend gives up after its connection timeout and the queue aborts the job.
    spooler_->add_raw_queue("refused", "socket://127.0.0.1:" + std::to_string(closed.port()) + "/?contimeout=1",
                            "abort-job");
    MainWindow window(nullptr, unusedLoopbackPort());
    QVERIFY(openAndActivate(window));
    Form& form = window.form();
    form.set_setting(Setting::copies, "2");
    form.set_text(SlotField::msg, 14, "500");
    form.set_text(SlotField::inc, 14, "5");
    form.lose_focus(SlotField::inc, 14);
    emit window.printing().printTarget()->queuesWanted();
    window.printing().printTarget()->chooseQueue(QStringLiteral("refused"));
    window.controls().BevelButton1->click();
    // Polls the log until its single record has left on_its_way; the long bound covers the
    // backend's connection timeout and the abort.
    QTRY_VERIFY_WITH_TIMEOUT(joblog::JobLog(folder()).read()->jobs.size() == 1 &&
                                 joblog::JobLog(folder()).read()->jobs[0].state != joblog::JobState::on_its_way,
                             90000);
    const joblog::JobRecord job = joblog::JobLog(folder()).read()->jobs[0];
    QVERIFY(!job.complete);
    QVERIFY2(job.reason.find(" aborted") != std::string::npos, job.reason.c_str());
    QCOMPARE(form.slot(14).msg, std::string("500"));
    // The status line shows exactly the reason the log recorded.
    QCOMPARE(window.controls().printer_status->text(), QString::fromStdString(job.reason));
  }

  // A printer that refuses connections behind a queue whose backend keeps
  // retrying: the window waits a bounded time, shows what the spooler says
  // meanwhile, and then says the job is still queued; nothing advances.
  void aJobStillQueuedAfterTheWaitAdvancesNothing() {
    test::ClosedPort closed;
    // Without contimeout or an error policy, this queue's backend keeps retrying, so only the
    // window's own wait ends the job's tracking.
    spooler_->add_raw_queue("retrying", "socket://127.0.0.1:" + std::to_string(closed.port()));
    MainWindow window(nullptr, unusedLoopbackPort());
    QVERIFY(openAndActivate(window));
    // Three seconds here is what makes the reason read "after 3 s".
    window.printing().queuePrinter()->setWait(std::chrono::seconds(3));
    QStringList shown;
    // Records every state text the queue printer reports, in order, for the checks at the end.
    connect(window.printing().queuePrinter(), &QueuePrinter::stateChanged, this, [&](const QString& text) { shown << text; });
    Form& form = window.form();
    form.set_text(SlotField::msg, 14, "500");
    form.set_text(SlotField::inc, 14, "5");
    form.lose_focus(SlotField::inc, 14);
    emit window.printing().printTarget()->queuesWanted();
    window.printing().printTarget()->chooseQueue(QStringLiteral("retrying"));
    window.controls().BevelButton1->click();
    QTRY_VERIFY_WITH_TIMEOUT(joblog::JobLog(folder()).read()->jobs.size() == 1 &&
                                 joblog::JobLog(folder()).read()->jobs[0].state != joblog::JobState::on_its_way,
                             30000);
    const joblog::JobRecord job = joblog::JobLog(folder()).read()->jobs[0];
    QVERIFY(!job.complete);
    QVERIFY2(QRegularExpression(QStringLiteral("^job retrying-[0-9]+ still queued after 3 s: .*; the job stays in the queue$"))
                 .match(QString::fromStdString(job.reason))
                 .hasMatch(),
             job.reason.c_str());
    QCOMPARE(window.controls().printer_status->text(), QString::fromStdString(job.reason));
    QCOMPARE(form.slot(14).msg, std::string("500"));
    QVERIFY2(shown.size() >= 2, qPrintable(shown.join(u'|')));  // submitted, then the spooler's word
    QVERIFY(shown.first().endsWith(QStringLiteral(" submitted")));
    // chopped(10) drops the trailing " submitted". So for "X submitted" the second text must begin
    // "X: ", the same job followed by the spooler's word.
    QVERIFY2(shown.at(1).startsWith(shown.first().chopped(10) + QStringLiteral(": ")), qPrintable(shown.join(u'|')));
  }

 private:
  // The job log folder the window uses under the per-test XDG_STATE_HOME.
  std::filesystem::path folder() const { return std::filesystem::path(state_->path().toStdString()) / "karvel"; }
  // Owned here so cleanupTestCase can stop the spooler after the last test.
  std::unique_ptr<test::ScratchSpooler> spooler_;
  std::unique_ptr<QTemporaryDir> state_;
};

QTEST_MAIN(WindowQueueTest)
#include "window_queue_test.moc"
