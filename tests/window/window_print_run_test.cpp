// File → "Print Run…" against loopback printers that keep the serial of
// every ticket they receive: the window's form shared out among printers
// by the dialog, every serial received exactly once, the dialog saying
// what `karvel run status` says; a printer that resets part-way leaves
// tickets in doubt, shown and resolved from the dialog, and the run goes
// on to its end.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <set>

#include "cli_process.h"
#include "joblog/job_log.h"
#include "run/ranges.h"
#include "run_invariants.h"
#include "ticket_printer.h"
#include "window/print_run_dialog.h"
#include "window/print_run_feature.h"
#include "window_test_support.h"

namespace karvel::testing {
namespace {

using nlohmann::json;
using test::TicketPrinter;
using Behaviour = TicketPrinter::Behaviour;

}  // namespace

class WindowPrintRunTest : public QObject, public WindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The ledger and the job log in a folder of the test's own, which
    // `karvel run status` reads too.
    QVERIFY(state_.isValid());
    qputenv("XDG_STATE_HOME", state_.path().toUtf8());
  }
  void init() {
    QVERIFY(startWindow());
    // One numbered text per ticket, from 1: the serial the printers keep.
    Form& form = window_->form();
    for (int slot = 0; slot < Form::slot_count; ++slot) form.set_text(SlotField::msg, slot, "");
    form.set_text(SlotField::msg, 0, "1");
    form.set_text(SlotField::inc, 0, "1");
    form.set_setting(Setting::copies, "300");
  }
  void cleanup() { stopWindow(); }

  void sharedOutEveryTicketOnce() {
    TicketPrinter a, b;
    PrintRunDialog* dialog = openDialog();
    QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("runTickets"))->text().startsWith(QStringLiteral("300 copies")));
    startRun(dialog, "gala", {&a, &b}, 0);
    QVERIFY(waitForEnd(dialog));
    const auto got = received({&a, &b});
    QVERIFY(!got[0].empty() && !got[1].empty());  // both printers had blocks
    std::multiset<std::uint64_t> every;
    for (const auto& p : got) every.insert(p.begin(), p.end());
    QCOMPARE(every.size(), std::size_t{300});
    QCOMPARE(std::set<std::uint64_t>(every.begin(), every.end()).size(), std::size_t{300});
    QCOMPARE(*every.begin(), std::uint64_t{1});
    QCOMPARE(*every.rbegin(), std::uint64_t{300});
    const json status = runStatus("gala");
    QCOMPARE(status["counts"]["printed"].get<int>(), 300);
    QCOMPARE(status["running"].get<bool>(), false);  // the window let the run go
    compareWithStatus(dialog, status);
    QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("runResolve"))->isEnabled());

    // Every block a job of the run in the job log.
    const Result<joblog::LogReading> log = joblog::JobLog(joblog::JobLog::default_folder()).read();
    QVERIFY(log);
    std::uint64_t logged = 0, blocks = 0;
    for (const joblog::JobRecord& job : log->jobs) {
      if (job.run.rfind("gala tickets ", 0) == 0 && job.outcome == JobOutcome::printed) ++logged;
    }
    for (const json& p : status["printers"]) blocks += p["blocks"].get<std::uint64_t>();
    QCOMPARE(logged, blocks);
    // And so they show in File → "Job Log…", each saying its run.
    menuEntry(QStringLiteral("FileJobLog"))->trigger();
    auto* jobLog = window_->findChild<QDialog*>(QStringLiteral("jobLog"));
    QVERIFY(jobLog);
    auto* jobs = jobLog->findChild<QTableWidget*>();
    QVERIFY(jobs);
    std::uint64_t shown = 0;
    for (int row = 0; row < jobs->rowCount(); ++row) {
      for (int column = 0; column < jobs->columnCount(); ++column) {
        if (jobs->item(row, column)->text().contains(QStringLiteral(", run gala tickets "))) ++shown;
      }
    }
    QCOMPARE(shown, blocks);
  }

  void aResetLeavesTicketsInDoubtResolvedInTheDialog() {
    // About half a block of 20 tickets, in the second block it takes.
    const std::size_t ticketBytes = window_->printing().wholePrintText().print_info.size() / 300;
    TicketPrinter a({}, std::chrono::milliseconds(2));
    TicketPrinter b({{}, {.behaviour = Behaviour::reset_after, .bytes = ticketBytes * 10}});
    PrintRunDialog* dialog = openDialog();
    startRun(dialog, "matinee", {&a, &b}, 20);
    QVERIFY(waitForEnd(dialog));
    const auto got = received({&a, &b});
    QCOMPARE(test::run_faults(blocks("matinee"), 300, got), std::vector<std::string>{});
    json status = runStatus("matinee");
    compareWithStatus(dialog, status);
    QCOMPARE(status["in_doubt"].size(), std::size_t{1});
    const run::TicketRange doubt{status["in_doubt"][0]["first"], status["in_doubt"][0]["last"]};
    auto* doubtLabel = dialog->findChild<QLabel*>(QStringLiteral("runInDoubt"));
    QCOMPARE(doubtLabel->text(), QStringLiteral("In doubt: %1").arg(QString::fromStdString(run::ranges_text({doubt}))));
    auto* resolve = dialog->findChild<QPushButton*>(QStringLiteral("runResolve"));
    QVERIFY(resolve->isEnabled());

    // The operator finds at the printer what it printed: those are
    // printed, the rest go again with the same numbers.
    std::set<std::uint64_t> bReceived(got[1].begin(), got[1].end());
    std::vector<run::TicketRange> found, missing;
    for (std::uint64_t n = doubt.first; n <= doubt.last; ++n) (bReceived.count(n) ? found : missing).push_back({n, n});
    std::vector<run::TicketRange> asked;
    dialog->setResolveQuestion([&](QWidget*, const std::vector<run::TicketRange>& inDoubt) {
      asked = inDoubt;
      return std::optional<run::Resolution>(run::Resolution{run::joined(found), run::joined(missing), {}});
    });
    resolve->click();
    QCOMPARE(asked, std::vector<run::TicketRange>{doubt});
    QCOMPARE(doubtLabel->text(), QStringLiteral("No ticket in doubt"));
    QVERIFY(!resolve->isEnabled());
    status = runStatus("matinee");
    QCOMPARE(status["counts"]["in_doubt"].get<std::uint64_t>(), std::uint64_t{0});
    QCOMPARE(status["counts"]["not_sent"].get<std::uint64_t>(), missing.size());
    compareWithStatus(dialog, status);

    // Go On sends the ones not printed, with their own numbers, to the
    // printer that is left.
    TicketPrinter c;
    auto* printers = dialog->findChild<QPlainTextEdit*>(QStringLiteral("runPrinters"));
    printers->setPlainText(QString::fromStdString(c.address()));
    dialog->findChild<QPushButton*>(QStringLiteral("runStart"))->click();
    QVERIFY2(dialog->worker().running(), qPrintable(dialog->findChild<QLabel*>(QStringLiteral("runMessage"))->text()));
    QVERIFY(waitForEnd(dialog));
    std::multiset<std::uint64_t> every;
    for (const auto& p : got) every.insert(p.begin(), p.end());
    const auto again = received({&c})[0];
    every.insert(again.begin(), again.end());
    // Tickets b received in its cut block count once: as found printed.
    for (std::uint64_t n = doubt.first; n <= doubt.last; ++n) {
      if (bReceived.count(n)) QCOMPARE(every.count(n), std::size_t{1});
    }
    QCOMPARE(std::set<std::uint64_t>(every.begin(), every.end()).size(), std::size_t{300});
    QCOMPARE(every.size(), std::size_t{300});
    status = runStatus("matinee");
    QCOMPARE(status["counts"]["printed"].get<int>(), 300);
    compareWithStatus(dialog, status);
  }

  // With merge data open, every record as the merge prints it: the
  // numbers go on from record to record.
  void mergeRecordsAreTheTickets() {
    window_->form().set_setting(Setting::copies, "2");
    QVERIFY(writeFile(path("guests.csv"), "msg[1]\nAda\nBo\nCy\n"));
    dialogs_->answers << path("guests.csv");
    menuEntry(QStringLiteral("FileMergeData"))->trigger();
    QVERIFY(window_->merge().session());
    TicketPrinter a;
    PrintRunDialog* dialog = openDialog();
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("runTickets"))->text(),
             QStringLiteral("2 copies of each of the 3 records of the merge data, as the merge prints them"));
    startRun(dialog, "guests", {&a}, 0);
    QVERIFY(waitForEnd(dialog));
    QCOMPARE(received({&a})[0], (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(runStatus("guests")["counts"]["printed"].get<int>(), 6);
  }

  void stopLetsTheBlocksOnTheirWayFinish() {
    TicketPrinter slow({}, std::chrono::milliseconds(100));  // a block takes a tenth of a second at least
    PrintRunDialog* dialog = openDialog();
    startRun(dialog, "encore", {&slow}, 10);
    auto* stop = dialog->findChild<QPushButton*>(QStringLiteral("runStop"));
    QVERIFY(stop->isEnabled());
    // Once a block is on its way or printed.
    QVERIFY(QTest::qWaitFor([&] { return slow.connections() > 0 || runStatus("encore")["counts"]["on_its_way"] > 0; },
                            20000));
    stop->click();
    QVERIFY(waitForEnd(dialog));
    const auto got = received({&slow});
    const json status = runStatus("encore");
    QCOMPARE(status["state"].get<std::string>(), std::string("stopped"));
    QCOMPARE(status["counts"]["on_its_way"].get<int>(), 0);
    QVERIFY(status["counts"]["not_sent"].get<int>() > 0);
    // What was printed was received, once; nothing else went.
    QCOMPARE(got.size(), std::size_t{1});
    QCOMPARE(static_cast<int>(got[0].size()), status["counts"]["printed"].get<int>());
    QCOMPARE(std::set<std::uint64_t>(got[0].begin(), got[0].end()).size(), got[0].size());
    compareWithStatus(dialog, status);
  }

  void refusesWhatTheCommandLineRefuses() {
    PrintRunDialog* dialog = openDialog();
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("runMessage"));
    struct Case {
      const char* name;
      const char* printers;
      const char* says;
    };
    const Case cases[] = {
        {"../up", "127.0.0.1:9", "bad run name '../up'"},
        {"", "127.0.0.1:9", "bad run name ''"},
        {"ok", "", "name the printers"},
        {"ok", "printer.example:9100", "a numeric address"},
        {"ok", "127.0.0.1:0", "port 1 to 65535"},
    };
    for (const Case& c : cases) {
      startRun(dialog, c.name, {}, 0, QString::fromLatin1(c.printers));
      QVERIFY2(message->text().contains(QString::fromLatin1(c.says)), qPrintable(message->text()));
      QVERIFY(!dialog->worker().running());
    }
    QVERIFY(!QFile::exists(state_.filePath(QStringLiteral("karvel/runs/..%2Fup.lock"))));
  }

 private:
  PrintRunDialog* openDialog() {
    menuEntry(QStringLiteral("FilePrintRun"))->trigger();
    auto* dialog = window_->findChild<PrintRunDialog*>(QStringLiteral("PrintRunDialog"));
    return dialog && dialog->isVisible() ? dialog : nullptr;
  }

  static void startRun(PrintRunDialog* dialog, const char* name, const std::vector<TicketPrinter*>& printers, int block,
                       QString typed = {}) {
    for (TicketPrinter* p : printers) typed += QString::fromStdString(p->address()) + QLatin1Char('\n');
    dialog->findChild<QLineEdit*>(QStringLiteral("runName"))->setText(QString::fromLatin1(name));
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("runPrinters"))->setPlainText(typed);
    dialog->findChild<QSpinBox*>(QStringLiteral("runBlock"))->setValue(block);
    dialog->findChild<QPushButton*>(QStringLiteral("runStart"))->click();
  }

  // Until the coordinator ended and the window let the run go.
  static bool waitForEnd(PrintRunDialog* dialog) {
    auto* start = dialog->findChild<QPushButton*>(QStringLiteral("runStart"));
    return QTest::qWaitFor([&] { return !dialog->worker().running() && start->isEnabled(); }, 60000);
  }

  static std::vector<std::vector<std::uint64_t>> received(const std::vector<TicketPrinter*>& ps) {
    std::vector<std::vector<std::uint64_t>> all;
    for (TicketPrinter* p : ps) {
      p->stop();
      all.push_back(p->serials());
    }
    return all;
  }

  std::vector<run::BlockRow> blocks(const std::string& name) const {
    auto ledger = run::Ledger::open(run::Ledger::default_path());
    if (!ledger) return {};
    auto rows = (*ledger)->blocks(name);
    return rows ? *rows : std::vector<run::BlockRow>{};
  }

  static json runStatus(const std::string& name) {
    const test::CliRun run = test::run_karvel({"run", "status", name, "--json"});
    if (run.exit_status != 0) qWarning("karvel run status: %s", run.err.c_str());
    return json::parse(run.out, nullptr, false);
  }

  // The dialog's tables hold what `karvel run status --json` says.
  static void compareWithStatus(PrintRunDialog* dialog, const json& status) {
    QVERIFY(!status.is_discarded());
    auto* counts = dialog->findChild<QTableWidget*>(QStringLiteral("runCounts"));
    for (std::size_t i = 0; i < run::all_states.size(); ++i) {
      const std::string key(run::state_key(run::all_states[i]));
      QCOMPARE(counts->item(static_cast<int>(i), 0)->text().toULongLong(), status["counts"][key].get<std::uint64_t>());
    }
    auto* printers = dialog->findChild<QTableWidget*>(QStringLiteral("runPrinterTable"));
    QCOMPARE(static_cast<std::size_t>(printers->rowCount()), status["printers"].size());
    for (int row = 0; row < printers->rowCount(); ++row) {
      const json& p = status["printers"][static_cast<std::size_t>(row)];
      QCOMPARE(printers->item(row, 0)->text().toStdString(), p["address"].get<std::string>());
      QCOMPARE(printers->item(row, 2)->text().toULongLong(), p["blocks"].get<std::uint64_t>());
      QCOMPARE(printers->item(row, 3)->text().toULongLong(), p["tickets"].get<std::uint64_t>());
      QCOMPARE(printers->item(row, 4)->text().toStdString(), p["last_outcome"].get<std::string>());
    }
  }

  QTemporaryDir state_;
};

}  // namespace karvel::testing

QTEST_MAIN(karvel::testing::WindowPrintRunTest)
#include "window_print_run_test.moc"
