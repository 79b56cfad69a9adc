// One outcome, whatever the path: the same misbehaving printer gives the
// same verdict, the same job-log line and the same serial advance to every
// way of printing. Six paths (`karvel send`, `send --data`, `reprint`, and
// the window's PRINT, merge printing and reprint) against seven loopback
// printers (reset after 100 bytes, close at once, never read, read in
// bursts with pauses, read everything and close, close a connection left
// idle for a second, and never read a job small enough for its buffers).
// Every row has its expected outcome, and `karvel send` is the reference
// each cell is held to as well. The window paths run in this process; the
// command-line paths run the tool. Each cell logs into a state folder of
// its own.

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cli_process.h"
#include "joblog/job_log.h"
#include "misbehaving_printer.h"
#include "printer/printer_link.h"
#include "window/menu_bar.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;
using karvel::test::MisbehavingPrinter;
using Behaviour = MisbehavingPrinter::Behaviour;

namespace {

// How long every sender waits for the printer's close after the last
// byte, shortened for the printers that never close.
constexpr std::chrono::milliseconds closeWait{3000};
// Both senders' stall time, shortened; long enough that a loaded machine
// (the sanitizers, the fuzz build beside the tests) gets a printer thread
// to its reset before the sender counts the printer as stalled.
constexpr std::chrono::milliseconds stall{5000};
constexpr int generousMs = 30000;

// What a row must give on every path.
struct Expected {
  bool printed = false;
  std::vector<std::string> kinds;  // any of these; empty when printed
};

struct PrinterCase {
  const char* name;
  MisbehavingPrinter::Setup setup;
  Expected expected;
  // The printer drops the window's connection before PRINT: the window
  // waits to see it go, as an operator would find it.
  bool dropsIdleConnection = false;
};

// A receive buffer of 4 KiB: the job, about 100 KB, never fits the
// printer's buffers, so a printer that reads nothing is seen to stall;
// with 1 MiB it fits whole, and only the missing close tells.
// Each printer waits a minute for its window: under the sanitizers, beside
// the fuzz build, opening a window and loading merge data can take longer
// than the usual ten seconds, and a printer that gave up would leave the
// window writing into a connection nobody reads.
constexpr int peerWaitMs = 60000;
const std::vector<PrinterCase> printers = {
    {"reset after 100 bytes", {Behaviour::reset_after, 100, {}, 4096, {}, peerWaitMs}, {false, {"reset"}}},
    {"close at once",
     {Behaviour::close_at_once, 0, {}, 4096, {}, peerWaitMs},
     // Gone before the job or under it: which one depends on timing.
     {false, {"reset", "closed", "not connected"}},
     true},
    {"never read", {Behaviour::never_read, 0, {}, 4096, {}, peerWaitMs}, {false, {"stalled"}}},
    {"read in bursts",
     {Behaviour::read_in_bursts, 16384, std::chrono::milliseconds(20), 4096, {}, peerWaitMs},
     {true, {}}},
    {"read everything and close", {Behaviour::read_all, 0, {}, 4096, {}, peerWaitMs}, {true, {}}},
    {"close after an idle second",
     {Behaviour::close_when_idle, 0, std::chrono::milliseconds(1000), 0, {}, peerWaitMs},
     {true, {}},
     true},
    {"never read, job fits buffers", {Behaviour::never_read, 0, {}, 1 << 20, {}, peerWaitMs}, {false, {"not closed"}}},
};

// 200 tickets counting 500 by 5: the same form on every path.
const std::vector<std::string> formArgs = {"--set", "copies=200", "--set", "msg[14]=500", "--set", "inc[14]=5"};
const std::string oneRecord = "copies\n200\n";

void typeForm(Form& form) {
  form.set_setting(Setting::copies, "200");
  form.set_text(SlotField::msg, 14, "500");
  form.lose_focus(SlotField::msg, 14);
  form.set_text(SlotField::inc, 14, "5");
  form.lose_focus(SlotField::inc, 14);
}

// What a path gave: its verdict, its log line, and whether the form's
// numbers moved on (only the window keeps a form).
struct Outcome {
  bool printed = false;
  std::string kind;  // of the reason: "", "reset", "closed", "stalled", "not connected"
  std::uint64_t acknowledged = 0;
  std::optional<joblog::RecordRange> records;
  std::optional<bool> advanced;
  std::string reason;
};

std::string kindOf(const joblog::JobRecord& job) {
  if (job.complete) return "";
  const std::string& reason = job.reason;
  if (reason.rfind("the printer reset the connection", 0) == 0) return "reset";
  if (reason.rfind("the printer closed the connection", 0) == 0) return "closed";
  if (reason.find(" took no data for ") != std::string::npos) return "stalled";
  if (reason.find(" did not take the whole job within ") != std::string::npos) return "stalled";
  if (reason.rfind("the printer took all ", 0) == 0) return "not closed";
  if (reason.rfind("not connected", 0) == 0 || reason.rfind("connection refused", 0) == 0) return "not connected";
  return "other: " + reason;
}

Outcome outcomeOf(const joblog::JobRecord& job) {
  return {job.complete, kindOf(job), job.acknowledged, job.records, std::nullopt, job.reason};
}

std::filesystem::path logFolder(const QTemporaryDir& state) {
  return std::filesystem::path(state.path().toStdString()) / "karvel";
}

// The job `reprint` sends again: logged complete before, its bytes kept.
void seedReprint(const QTemporaryDir& state, const std::string& bytes) {
  joblog::JobRecord original;
  original.printer = "127.0.0.1:9";
  original.complete = true;
  original.tickets = 200;
  original.serials = {{14, "500", "1495"}};
  QVERIFY(joblog::JobLog(logFolder(state)).append(original, bytes).ok());
}

std::string where(const MisbehavingPrinter& printer) { return "127.0.0.1:" + std::to_string(printer.port()); }

std::vector<std::string> cliTimeouts() {
  return {"--stall-timeout", std::to_string(stall.count() / 1000.0), "--wait-close",
          std::to_string(closeWait.count() / 1000.0)};
}

}  // namespace

class OneJobPathTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The print text every path sends, as `karvel job` writes it.
    std::vector<std::string> args = {"job"};
    args.insert(args.end(), formArgs.begin(), formArgs.end());
    const test::CliRun job = test::run_karvel(args);
    QCOMPARE(job.exit_status, 0);
    job_ = job.out;
    QVERIFY2(job_.size() > 64 * 1024, "the job must outgrow the printer's buffers");
  }

  void everyPathGivesWhatKarvelSendGives() {
    QStringList table;
    table << QStringLiteral("%1 | %2 | %3").arg(QStringLiteral("printer"), -28).arg(QStringLiteral("path"), -15).arg(
        QStringLiteral("result; log line; advance"));
    for (const PrinterCase& printer : printers) {
      const Outcome reference = cliSend(printer, {});
      table << row(printer.name, "send", reference);
      const QByteArray referenceCell = QByteArray(printer.name) + " / send: " + QByteArray::fromStdString(reference.reason);
      QVERIFY2(reference.printed == printer.expected.printed, referenceCell.constData());
      QVERIFY2(expectedKind(printer, reference), referenceCell.constData());
      const std::vector<std::pair<const char*, std::function<Outcome()>>> paths = {
          {"send --data", [&] { return cliSendData(printer); }},
          {"reprint", [&] { return cliReprint(printer); }},
          {"window PRINT", [&] { return windowPrint(printer, false); }},
          {"window merge", [&] { return windowPrint(printer, true); }},
          {"window reprint", [&] { return windowReprint(printer); }},
      };
      for (const auto& [path, run] : paths) {
        const Outcome outcome = run();
        table << row(printer.name, path, outcome);
        const QByteArray cell = QByteArray(printer.name) + " / " + path + ": " + QByteArray::fromStdString(outcome.reason);
        QVERIFY2(outcome.printed == printer.expected.printed, cell.constData());
        QVERIFY2(outcome.printed == reference.printed, cell.constData());
        QVERIFY2(expectedKind(printer, outcome), cell.constData());
        if (printer.expected.kinds.size() == 1) QVERIFY2(outcome.kind == reference.kind, cell.constData());
        if (printer.setup.behaviour == Behaviour::never_read && printer.setup.receive_buffer >= (1 << 20)) {
          QVERIFY2(outcome.acknowledged == job_.size(), cell.constData());
        }
        // The printer read 100 bytes: some were acknowledged, though the acks
        // of the last ones it read may die with its reset.
        if (printer.setup.behaviour == Behaviour::reset_after) QVERIFY2(outcome.acknowledged > 0, cell.constData());
        const bool reprint = std::string(path).find("reprint") != std::string::npos;
        if (outcome.advanced) QVERIFY2(*outcome.advanced == (reference.printed && !reprint), cell.constData());
        const bool merged = std::string(path).find("data") != std::string::npos ||
                            std::string(path).find("merge") != std::string::npos;
        QVERIFY2(outcome.records == (merged ? std::optional<joblog::RecordRange>(joblog::RecordRange{1, 1})
                                            : std::nullopt),
                 cell.constData());
      }
    }
    qInfo().noquote() << "\n" + table.join(u'\n');
  }

 private:
  static bool expectedKind(const PrinterCase& printer, const Outcome& outcome) {
    if (printer.expected.printed) return outcome.kind.empty();
    const std::vector<std::string>& kinds = printer.expected.kinds;
    return std::find(kinds.begin(), kinds.end(), outcome.kind) != kinds.end();
  }

  static QString row(const char* printer, const char* path, const Outcome& outcome) {
    const QString result = outcome.printed ? QStringLiteral("printed")
                                           : QStringLiteral("failed (%1, %2 acknowledged)")
                                                 .arg(QString::fromStdString(outcome.kind))
                                                 .arg(outcome.acknowledged);
    const QString advance = !outcome.advanced ? QStringLiteral("-")
                            : *outcome.advanced ? QStringLiteral("advanced")
                                                : QStringLiteral("not advanced");
    return QStringLiteral("%1 | %2 | %3; logged %4; %5")
        .arg(QString::fromLatin1(printer), -28)
        .arg(QString::fromLatin1(path), -15)
        .arg(result, outcome.printed ? QStringLiteral("complete") : QStringLiteral("failed"), advance);
  }

  // A cell's own state folder, where its jobs are logged.
  std::unique_ptr<QTemporaryDir> freshState() {
    auto state = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", state->path().toUtf8());
    return state;
  }

  Outcome lastLogged(const QTemporaryDir& state, std::size_t expected) {
    const std::vector<joblog::JobRecord> jobs = joblog::JobLog(logFolder(state)).read()->jobs;
    if (jobs.size() != expected) return {false, "not logged", 0, std::nullopt, std::nullopt, "no log line"};
    return outcomeOf(jobs.back());
  }

  Outcome cliSend(const PrinterCase& printer, std::vector<std::string> extra) {
    const auto state = freshState();
    MisbehavingPrinter reader(printer.setup);
    std::vector<std::string> args = {"send", "--printer", where(reader)};
    args.insert(args.end(), formArgs.begin(), formArgs.end());
    for (const std::string& more : cliTimeouts()) args.push_back(more);
    args.insert(args.end(), extra.begin(), extra.end());
    const test::CliRun run = test::run_karvel(args);
    Outcome outcome = lastLogged(*state, 1);
    if ((run.exit_status == 0) != outcome.printed) outcome.kind = "exit " + std::to_string(run.exit_status);
    return outcome;
  }

  Outcome cliSendData(const PrinterCase& printer) {
    QTemporaryDir dir;
    const std::string csv = dir.filePath(QStringLiteral("one.csv")).toStdString();
    test::write_bytes(csv, oneRecord);
    return cliSend(printer, {"--data", csv});
  }

  Outcome cliReprint(const PrinterCase& printer) {
    const auto state = freshState();
    seedReprint(*state, job_);
    MisbehavingPrinter reader(printer.setup);
    std::vector<std::string> args = {"reprint", "1", "--printer", where(reader)};
    for (const std::string& more : cliTimeouts()) args.push_back(more);
    const test::CliRun run = test::run_karvel(args);
    Outcome outcome = lastLogged(*state, 2);
    if ((run.exit_status == 0) != outcome.printed) outcome.kind = "exit " + std::to_string(run.exit_status);
    return outcome;
  }

  // A window of its own on the printer, settled as the operator finds it:
  // connected, or already told the printer went.
  std::unique_ptr<MainWindow> openWindow(const MisbehavingPrinter& reader, const PrinterCase& printer) {
    auto window = std::make_unique<MainWindow>(nullptr, reader.port());
    window->printing().printer()->setJobTimings(closeWait, stall);
    if (!openAndActivate(*window)) return nullptr;
    if (!QTest::qWaitFor([&] { return window->printing().socketState().connected(); }, generousMs)) return nullptr;
    if (printer.dropsIdleConnection) {
      static_cast<void>(QTest::qWaitFor([&] { return !window->printing().socketState().connected(); }, 5000));
    }
    typeForm(window->form());
    return window;
  }

  // The outcome once the window logged its job; the link is closed before
  // the printer goes, so a reader waiting for more returns at once.
  Outcome windowOutcome(MainWindow& window, const QTemporaryDir& state, std::size_t expected) {
    // A job never logged shows as such in the outcome.
    static_cast<void>(QTest::qWaitFor(
        [&] {
          // Counted once ended: a job is on record, on its way, before its first byte.
          const std::vector<joblog::JobRecord> jobs = joblog::JobLog(logFolder(state)).read()->jobs;
          return static_cast<std::size_t>(std::count_if(jobs.begin(), jobs.end(), [](const joblog::JobRecord& job) {
                   return job.state != joblog::JobState::on_its_way;
                 })) >= expected;
        },
        generousMs));
    QTest::qWait(300);  // a late verdict would show here
    Outcome outcome = lastLogged(state, expected);
    window.printing().printer()->closeSocket();
    return outcome;
  }

  Outcome windowPrint(const PrinterCase& printer, bool merged) {
    const auto state = freshState();
    MisbehavingPrinter reader(printer.setup);
    const std::unique_ptr<MainWindow> window = openWindow(reader, printer);
    if (!window) return {false, "window not open", 0, std::nullopt, std::nullopt, ""};
    QTemporaryDir dir;
    if (merged) {
      auto dialogs = useFakeDialogs(*window);
      const QString csv = dir.filePath(QStringLiteral("one.csv"));
      writeFile(csv, QByteArray::fromStdString(oneRecord));
      dialogs->answers << csv;
      window->menus()->findChild<QAction*>(QStringLiteral("FileMergeData"))->trigger();
      window->merge().setPrintQuestion([](int, int) { return MergePrintChoice::all; });
    }
    window->controls().BevelButton1->click();
    Outcome outcome = windowOutcome(*window, *state, 1);
    if (merged && !QTest::qWaitFor([&] { return window->merge().progress() == nullptr; }, generousMs)) {
      outcome.kind = "the merge run did not end";
    }
    outcome.advanced = window->form().slot(14).msg != "500";
    return outcome;
  }

  Outcome windowReprint(const PrinterCase& printer) {
    const auto state = freshState();
    seedReprint(*state, job_);
    MisbehavingPrinter reader(printer.setup);
    const std::unique_ptr<MainWindow> window = openWindow(reader, printer);
    if (!window) return {false, "window not open", 0, std::nullopt, std::nullopt, ""};
    window->printing().reprintJob(1);
    Outcome outcome = windowOutcome(*window, *state, 2);
    outcome.advanced = window->form().slot(14).msg != "500";
    return outcome;
  }

  std::string job_;
};

QTEST_MAIN(OneJobPathTest)
#include "one_job_path_test.moc"
