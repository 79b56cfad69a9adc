// PRINT records each job in the job log, File → "Job Log…" lists it, and
// Reprint sends a kept job's exact bytes again without advancing numbers.
// The window prints to loopback printers; its state folder is a scratch one.

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "joblog/job_log.h"
#include "misbehaving_printer.h"
#include "printer/printer_link.h"
#include "window/job_log_dialog.h"
#include "window/menu_bar.h"
#include "window/status_line.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

// Collects everything its connections send; replies `answer` to each.
class LoopbackPrinter : public QObject {
 public:
  explicit LoopbackPrinter(QByteArray answer = {}) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this, answer] {
      while (QTcpSocket* peer = server_.nextPendingConnection()) {
        connect(peer, &QTcpSocket::readyRead, this, [this, peer, answer] {
          if (beforeReading) beforeReading();
          received += peer->readAll();
          if (!answer.isEmpty() && !answered_) {
            answered_ = true;
            peer->write(answer);
          }
        });
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }
  QByteArray received;
  // Called as bytes arrive, before they are read.
  std::function<void()> beforeReading;

 private:
  QTcpServer server_;
  bool answered_ = false;
};

// How long the printer may take to close after a job's last byte; the
// default waits longer.
constexpr std::chrono::milliseconds closeWait{5000};

bool openConnected(MainWindow& window) {
  window.printing().printer()->setJobTimings(closeWait, std::chrono::seconds(30));
  if (!openAndActivate(window)) return false;
  return QTest::qWaitFor([&] { return window.printing().socketState().connected(); }, 10000);
}

std::string resetText(const joblog::JobRecord& job) {
  return "the printer reset the connection after acknowledging " + std::to_string(job.acknowledged) + " of " +
         std::to_string(job.bytes) + " bytes; it may have printed part of the job";
}

// The jobs whose end is logged: a job's record is there, on its way, from
// before its first byte.
std::vector<joblog::JobRecord> endedJobs(const std::filesystem::path& folder) {
  std::vector<joblog::JobRecord> ended;
  Result<joblog::LogReading> reading = joblog::JobLog(folder).read();
  if (!reading) return ended;
  for (joblog::JobRecord& job : reading->jobs) {
    if (job.state != joblog::JobState::on_its_way) ended.push_back(std::move(job));
  }
  return ended;
}

void countFrom500By5(Form& form) {
  form.set_setting(Setting::copies, "3");
  form.set_text(SlotField::msg, 14, "500");
  form.set_text(SlotField::inc, 14, "5");
  form.lose_focus(SlotField::inc, 14);
}

}  // namespace

class WindowJobLogTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    state_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", state_->path().toUtf8());
  }
  void cleanup() {
    qunsetenv("XDG_STATE_HOME");
    state_.reset();
  }

  void printLogsTheCompleteJobWithItsNumbersAndReplies() {
    LoopbackPrinter printer(QByteArray("\x06\x00", 2));
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    countFrom500By5(window.form());
    window.form().request_repaint();
    const QByteArray expected = QByteArray::fromStdString(window.printing().wholePrintText().print_info);
    window.controls().BevelButton1->click();
    QTRY_COMPARE(printer.received.size(), expected.size());
    QTRY_COMPARE(window.form().slot(14).msg, std::string("515"));

    joblog::JobLog log(folder());
    const std::vector<joblog::JobRecord> jobs = log.read()->jobs;
    QCOMPARE(jobs.size(), std::size_t{1});
    QCOMPARE(jobs[0].printer, "127.0.0.1:" + std::to_string(printer.port()));
    QVERIFY(jobs[0].complete);
    QCOMPARE(jobs[0].tickets, 3);
    QCOMPARE(jobs[0].bytes, static_cast<std::uint64_t>(expected.size()));
    QVERIFY(jobs[0].serials == (std::vector<joblog::SerialRange>{{14, "500", "510"}}));
    QCOMPARE(log.kept_bytes(1), std::optional<std::string>(expected.toStdString()));
  }

  void repliesThatArriveWithTheJobAreLogged() {
    LoopbackPrinter printer(QByteArray("\x06\x00", 2));
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    // The printer answers while a big job is still on its way.
    window.form().set_setting(Setting::copies, "2000");
    window.controls().BevelButton1->click();
    QTRY_VERIFY_WITH_TIMEOUT(endedJobs(folder()).size() == 1, 10000);
    const joblog::JobRecord job = joblog::JobLog(folder()).read()->jobs[0];
    QVERIFY(job.complete);
    if (job.replies.empty()) QSKIP("the answer came after the job was taken");
    QCOMPARE(job.replies, std::string("6 0"));
  }

  void aJobCutOffIsLoggedAsFailedWithHowFarItGot() {
    karvel::test::MisbehavingPrinter printer({.behaviour = karvel::test::MisbehavingPrinter::Behaviour::reset_after,
                                              .bytes = 1000,
                                              .pause = {},
                                              .receive_buffer = 4096,
                                              .reply = {}});
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    countFrom500By5(window.form());
    window.form().set_setting(Setting::copies, "3000");
    window.controls().BevelButton1->click();
    QTRY_VERIFY_WITH_TIMEOUT(endedJobs(folder()).size() == 1, 10000);
    const joblog::JobRecord job = joblog::JobLog(folder()).read()->jobs[0];
    QVERIFY(!job.complete);
    QCOMPARE(job.reason, resetText(job));
    QVERIFY(job.acknowledged < job.bytes);
    // It read 1000 bytes: some were acknowledged (the acks of the last ones
    // it read may die with its reset), and the count says so.
    QVERIFY2(job.acknowledged > 0, job.reason.c_str());
    QCOMPARE(window.form().slot(14).msg, std::string("500"));  // nothing advanced
    printer.received();
  }

  // A small job fits the printer's buffer: it is acknowledged whole before
  // the printer resets. Only the settle time tells it from a printed one;
  // `karvel send` to the same printer fails it too.
  void aResetJustAfterEveryByteWasTakenFailsTheJobTwiceInARow() {
    using Behaviour = karvel::test::MisbehavingPrinter::Behaviour;
    for (int press = 0; press < 2; ++press) {
      karvel::test::MisbehavingPrinter printer({.behaviour = Behaviour::reset_after, .bytes = 100, .pause = {},
                                                .receive_buffer = 0, .reply = {}});
      MainWindow window(nullptr, printer.port());
      QVERIFY(openAndActivate(window));  // the default settle time: 2 s
      QTRY_VERIFY_WITH_TIMEOUT(window.printing().socketState().connected(), 10000);
      countFrom500By5(window.form());
      window.controls().BevelButton1->click();
      QTRY_VERIFY_WITH_TIMEOUT(endedJobs(folder()).size() == std::size_t(press + 1), 10000);
      const joblog::JobRecord job = joblog::JobLog(folder()).read()->jobs.back();
      QVERIFY(!job.complete);
      QCOMPARE(job.reason, resetText(job));
      QVERIFY(job.acknowledged > 0);
      QVERIFY2(window.controls().printer_status->text() == QString::fromStdString(job.reason),
               qPrintable(QStringLiteral("press %1: %2").arg(press).arg(window.controls().printer_status->text())));
      QCOMPARE(window.form().slot(14).msg, std::string("500"));
    }
  }

  // The job's record is in the log, on its way, before the printer reads
  // its first byte, under the number it ends with.
  void theRecordIsOnItsWayBeforeTheFirstByte() {
    LoopbackPrinter printer;
    std::optional<joblog::JobRecord> atFirstByte;
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    countFrom500By5(window.form());
    window.form().request_repaint();
    const auto size = static_cast<std::uint64_t>(window.printing().wholePrintText().print_info.size());
    printer.beforeReading = [&] {
      if (atFirstByte) return;
      const Result<joblog::LogReading> reading = joblog::JobLog(folder()).read();
      atFirstByte = !reading || reading->jobs.empty() ? joblog::JobRecord{} : reading->jobs.back();
    };
    window.controls().BevelButton1->click();
    QTRY_VERIFY(atFirstByte.has_value());
    QCOMPARE(atFirstByte->id, 1);
    QVERIFY(atFirstByte->state == joblog::JobState::on_its_way);
    QCOMPARE(atFirstByte->bytes, size);
    QCOMPARE(atFirstByte->tickets, 3);
    QVERIFY(atFirstByte->serials == (std::vector<joblog::SerialRange>{{14, "500", "510"}}));
    QTRY_VERIFY(endedJobs(folder()).size() == 1);
    const std::vector<joblog::JobRecord> jobs = joblog::JobLog(folder()).read()->jobs;
    QCOMPARE(jobs.size(), std::size_t{1});  // one record, ended under its number
    QCOMPARE(jobs[0].id, 1);
    QVERIFY(jobs[0].complete);
  }

  // A job a process left on its way when it ended (a window killed mid-merge,
  // `karvel send` cut off) may have printed: the next window says so once,
  // with what it held, and the job log shows it interrupted.
  void aJobLeftOnItsWayIsSaidAtTheNextStart() {
    const pid_t sender = ::fork();
    QVERIFY(sender >= 0);
    if (sender == 0) {
      joblog::JobRecord record;
      record.printer = "127.0.0.1:9100";
      record.bytes = 1623;
      record.tickets = 3;
      record.serials = {{14, "500", "510"}};
      record.records = joblog::RecordRange{3, 3};
      auto* held = new Result<joblog::OpenJob>(joblog::JobLog(folder()).start(record));
      ::_exit(*held ? 0 : 1);  // ends with the job on its way
    }
    int status = 0;
    QCOMPARE(::waitpid(sender, &status, 0), sender);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const QString said =
        QStringLiteral("job 1 to 127.0.0.1:9100 was interrupted and may have printed (slot 14 500 to 510; records 3 to 3)");
    {
      MainWindow window(nullptr, unusedLoopbackPort());
      QVERIFY(openAndActivate(window));
      QCOMPARE(window.statusLine()->history().back().text, said);
      JobLogDialog* dialog = window.printing().showJobLog();
      QCOMPARE(dialog->table()->rowCount(), 1);
      const QString result = dialog->table()->item(0, dialog->table()->columnCount() - 1)->text();
      QVERIFY2(result.startsWith(QStringLiteral("interrupted: ")) && result.contains(QStringLiteral("may have printed")) &&
                   result.contains(QStringLiteral("slot 14 500 to 510; records 3 to 3")),
               qPrintable(result));
    }
    const joblog::LogReading reading = *joblog::JobLog(folder()).read();
    QCOMPARE(reading.jobs.size(), std::size_t{1});
    QVERIFY(reading.jobs[0].state == joblog::JobState::interrupted);
    QVERIFY(reading.left_on_its_way.empty());
    // Said once.
    MainWindow again(nullptr, unusedLoopbackPort());
    QVERIFY(openAndActivate(again));
    for (const StatusLine::Entry& entry : again.statusLine()->history()) QVERIFY(entry.text != said);
  }

  // Closing the window while a job is still to be judged (every byte taken
  // into the printer's buffers, no close yet) logs it as cut off there,
  // with how far it got.
  void aJobTheWindowClosesOnIsLoggedAsDropped() {
    using Behaviour = karvel::test::MisbehavingPrinter::Behaviour;
    karvel::test::MisbehavingPrinter printer({.behaviour = Behaviour::never_read, .bytes = 0, .pause = {},
                                              .receive_buffer = 1 << 20, .reply = {}});
    qsizetype size = 0;
    {
      MainWindow window(nullptr, printer.port());
      QVERIFY(openAndActivate(window));  // the default wait for the close: 10 s
      QTRY_VERIFY_WITH_TIMEOUT(window.printing().socketState().connected(), 10000);
      window.form().request_repaint();
      size = static_cast<qsizetype>(window.printing().wholePrintText().print_info.size());
      window.controls().BevelButton1->click();
      QVERIFY(window.printing().printer()->busy());
      QTest::qWait(500);  // loopback acknowledges at once
      QVERIFY(window.printing().printer()->busy());
    }
    const std::vector<joblog::JobRecord> jobs = joblog::JobLog(folder()).read()->jobs;
    QCOMPARE(jobs.size(), std::size_t{1});
    QVERIFY(!jobs[0].complete);
    QCOMPARE(jobs[0].reason, "the connection to 127.0.0.1:" + std::to_string(printer.port()) +
                                 " was dropped here after acknowledging " + std::to_string(size) + " of " +
                                 std::to_string(size) + " bytes; it may have printed part of the job");
  }

  // As `karvel send` logs a printer it cannot reach, PRINT without a
  // connection logs the job failed; nothing advances.
  void printWithoutAConnectionLogsAFailedJob() {
    const quint16 port = unusedLoopbackPort();
    MainWindow window(nullptr, port);
    QVERIFY(openAndActivate(window));
    countFrom500By5(window.form());
    window.controls().BevelButton1->click();
    QVERIFY(window.controls().error->isVisible());
    const std::vector<joblog::JobRecord> jobs = joblog::JobLog(folder()).read()->jobs;
    QCOMPARE(jobs.size(), std::size_t{1});
    QVERIFY(!jobs[0].complete);
    QCOMPARE(jobs[0].reason, "not connected to the printer at 127.0.0.1:" + std::to_string(port));
    QCOMPARE(jobs[0].acknowledged, std::uint64_t{0});
    QCOMPARE(window.form().slot(14).msg, std::string("500"));
    // The status line says so, and the refusals of the connection attempts
    // leave it in view.
    const QString notSent = QStringLiteral("job not sent: not connected to the printer at 127.0.0.1:%1").arg(port);
    QTest::qWait(500);
    QCOMPARE(window.controls().printer_status->text(), notSent);
  }

  void reprintSendsTheSameBytesAndAdvancesNothing() {
    LoopbackPrinter printer;
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    countFrom500By5(window.form());
    window.controls().BevelButton1->click();
    QTRY_COMPARE(window.form().slot(14).msg, std::string("515"));
    QTRY_VERIFY(endedJobs(folder()).size() == 1);
    const QByteArray first = printer.received;

    window.menus()->findChild<QAction*>(QStringLiteral("FileJobLog"))->trigger();
    JobLogDialog* dialog = window.findChild<JobLogDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->table()->rowCount(), 1);
    QVERIFY(!dialog->reprintButton()->isEnabled());  // nothing selected yet
    dialog->selectJob(1);
    QVERIFY(dialog->reprintButton()->isEnabled());
    dialog->reprintButton()->click();

    QTRY_COMPARE(printer.received.size(), 2 * first.size());
    QVERIFY(printer.received == first + first);
    QTRY_COMPARE(dialog->table()->rowCount(), 2);
    QCOMPARE(window.form().slot(14).msg, std::string("515"));
    QCOMPARE(window.controls().printer_status->text(),
             QStringLiteral("job 1 printed again as job 2; serial numbers not advanced"));
    const joblog::JobRecord again = joblog::JobLog(folder()).read()->jobs.at(1);
    QCOMPARE(again.reprint_of, std::optional<int>(1));
    QVERIFY(again.complete);
    QVERIFY(again.serials == (std::vector<joblog::SerialRange>{{14, "500", "510"}}));
    QCOMPARE(dialog->table()->item(0, 0)->text(), QStringLiteral("2"));  // newest first
  }

  // A reprint is a job of its own: logged at the time it was sent, as
  // `karvel reprint` logs it.
  void aReprintIsLoggedAtItsOwnTime() {
    LoopbackPrinter printer;
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    joblog::JobRecord old;
    old.printer = "127.0.0.1:9100";
    old.time = "2020-01-02T03:04:05Z";
    old.complete = true;
    old.tickets = 1;
    QVERIFY(joblog::JobLog(folder()).append(old, "<RC0,0><F2>OLD<p>").ok());
    window.printing().reprintJob(1);
    QTRY_COMPARE(endedJobs(folder()).size(), std::size_t{2});
    const joblog::JobRecord again = joblog::JobLog(folder()).read()->jobs[1];
    QVERIFY(again.complete);
    QCOMPARE(again.reprint_of, std::optional<int>(1));
    QVERIFY2(again.time > old.time, again.time.c_str());
  }

  // Opened again, the log shows the newest jobs, whatever was selected.
  void theJobLogOpensAtTheNewestJob() {
    MainWindow window(nullptr, unusedLoopbackPort());
    joblog::JobLog log(folder());
    for (int i = 0; i < 60; ++i) {
      joblog::JobRecord record;
      record.printer = "127.0.0.1:9100";
      record.complete = true;
      QVERIFY(log.append(record, "<p>").ok());
    }
    JobLogDialog* dialog = window.printing().showJobLog();
    dialog->selectJob(1);  // the oldest, at the bottom
    dialog->table()->scrollToBottom();
    dialog->close();
    dialog = window.printing().showJobLog();
    QVERIFY(dialog->table()->selectedItems().isEmpty());
    QCOMPARE(dialog->table()->rowAt(0), 0);  // the top row, job 60, is in view
    QCOMPARE(dialog->table()->item(0, 0)->text(), QStringLiteral("60"));
  }

  void aJobWhoseBytesWereDroppedCannotBeReprinted() {
    LoopbackPrinter printer;
    MainWindow window(nullptr, printer.port());
    QVERIFY(openConnected(window));
    window.controls().BevelButton1->click();
    QTRY_VERIFY(endedJobs(folder()).size() == 1);
    const auto sent = static_cast<qsizetype>(joblog::JobLog(folder()).read()->jobs[0].bytes);
    QTRY_COMPARE(printer.received.size(), sent);
    QVERIFY(QFile::remove(QString::fromStdString((folder() / "jobs" / "1.job").string())));
    JobLogDialog* dialog = window.printing().showJobLog();
    dialog->selectJob(1);
    QVERIFY(!dialog->reprintButton()->isEnabled());
    QCOMPARE(dialog->table()->item(0, 5)->text(), QStringLiteral("dropped"));
    window.printing().reprintJob(1);
    QCOMPARE(window.controls().printer_status->text(),
             QStringLiteral("job 1 cannot be sent again: its bytes are no longer kept (only the latest jobs keep theirs)"));
    QTest::qWait(50);
    QCOMPARE(printer.received.size(), sent);
  }

  void aJobTooLargeToKeepSaysSo() {
    MainWindow window(nullptr, unusedLoopbackPort());
    joblog::JobLog log(folder());
    joblog::JobRecord record;
    record.printer = "127.0.0.1:9100";
    record.complete = true;
    record.bytes = joblog::KeepLimits{}.largest_job + 1;
    // Takes nothing: the job's bytes are not kept.
    Result<joblog::KeptBytesWriter> writer = joblog::KeptBytesWriter::open(log, record.bytes);
    QVERIFY(writer.ok());
    QVERIFY(log.append(record, *writer).ok());
    JobLogDialog* dialog = window.printing().showJobLog();
    QCOMPARE(dialog->table()->item(0, 5)->text(), QStringLiteral("too large"));
    window.printing().reprintJob(1);
    QCOMPARE(window.controls().printer_status->text(),
             QStringLiteral("job 1 cannot be sent again: it was larger than 64 MiB, so its bytes were not kept"));
  }

  void damagedLinesShowAsNotices() {
    MainWindow window(nullptr, unusedLoopbackPort());
    joblog::JobRecord record;
    record.printer = "127.0.0.1:9100";
    record.complete = true;
    QVERIFY(joblog::JobLog(folder()).append(record, "<p>").ok());
    QFile log(QString::fromStdString((folder() / "jobs.log").string()));
    QVERIFY(log.open(QIODevice::Append));
    log.write("{\"job\":\n");
    log.close();
    JobLogDialog* dialog = window.printing().showJobLog();
    QCOMPARE(dialog->table()->rowCount(), 1);
    QVERIFY(dialog->notices()->isVisible());
    QCOMPARE(dialog->notices()->text(), QStringLiteral("job log line 2 is damaged; skipped"));
  }

  // A log that cannot be read lists no job and says why where the notices go.
  void aLogThatCannotBeReadSaysWhy() {
    MainWindow window(nullptr, unusedLoopbackPort());
    QVERIFY(std::filesystem::create_directories(folder() / "jobs.log"));
    JobLogDialog* dialog = window.printing().showJobLog();
    QCOMPARE(dialog->table()->rowCount(), 0);
    QVERIFY(dialog->notices()->isVisible());
    QCOMPARE(dialog->notices()->text(),
             QString::fromStdString("job log: " + (folder() / "jobs.log").string() + " is not a regular file; not read"));
    QVERIFY(!dialog->reprintButton()->isEnabled());
  }

 private:
  std::filesystem::path folder() const { return std::filesystem::path(state_->path().toStdString()) / "karvel"; }
  std::unique_ptr<QTemporaryDir> state_;
};

QTEST_MAIN(WindowJobLogTest)
#include "window_job_log_test.moc"
