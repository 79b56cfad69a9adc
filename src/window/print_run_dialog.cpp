/*
 * Drives a print run through a RunWorker. The operator types a run name, printer lines and a block
 * size. Start parses the printers, asks makeTickets_ for the tickets and starts the worker. While
 * the run goes, a 250 ms timer polls the worker's summary into the state line, the counts table,
 * the printer table and the in-doubt line. Stop asks the worker to stop, and the worker's finished
 * signal turns Start into Go On for the same run. Resolve asks resolveQuestion_ what was found at
 * the printer and records the answer through the worker.
 */
#include "window/print_run_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "run/ranges.h"

namespace karvel {
namespace {

// Built from the view's explicit length, so the words need no terminating null.
QString wordsText(std::string_view words) { return QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size())); }

// Cells can be selected but never edited, and number cells are right-aligned.
QTableWidgetItem* runCell(const QString& value, bool number = false) {
  auto* item = new QTableWidgetItem(value);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// A read-only table with the given columns, no rows, no row numbers and its last column stretched.
QTableWidget* runTable(const char* name, const QStringList& headers, QWidget* parent) {
  auto* t = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  t->setObjectName(QString::fromLatin1(name));
  t->setHorizontalHeaderLabels(headers);
  t->verticalHeader()->hide();
  t->horizontalHeader()->setStretchLastSection(true);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return t;
}

}  // namespace

PrintRunDialog::PrintRunDialog(std::function<Result<RunTickets>()> makeTickets, std::function<QString()> describe,
                               std::filesystem::path ledger, QWidget* parent)
    : QDialog(parent),
      makeTickets_(std::move(makeTickets)),
      describe_(std::move(describe)),
      worker_(new RunWorker(std::move(ledger), this)),
      resolveQuestion_(askResolution) {
  setObjectName(QStringLiteral("PrintRunDialog"));
  setWindowTitle(tr("Print Run"));

  description_ = new QLabel(this);
  description_->setObjectName(QStringLiteral("runTickets"));
  description_->setWordWrap(true);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("runName"));
  name_->setPlaceholderText(tr("letters, digits, '-', '_' and '.'"));
  printers_ = new QPlainTextEdit(this);
  printers_->setObjectName(QStringLiteral("runPrinters"));
  printers_->setPlaceholderText(tr("One a line: 192.168.1.50:9100, or queue:NAME"));
  printers_->setTabChangesFocus(true);
  printers_->setMaximumHeight(90);
  block_ = new QSpinBox(this);
  block_->setObjectName(QStringLiteral("runBlock"));
  // Zero shows the special text and is passed to the worker as a block size of 0.
  block_->setRange(0, 100000);
  block_->setSpecialValueText(tr("as the run suits"));
  block_->setSuffix(tr(" tickets"));

  auto* form = new QFormLayout;
  form->addRow(tr("Tickets:"), description_);
  form->addRow(tr("Run &name:"), name_);
  form->addRow(tr("&Printers:"), printers_);
  form->addRow(tr("&Block size:"), block_);

  start_ = new QPushButton(tr("&Start"), this);
  start_->setObjectName(QStringLiteral("runStart"));
  stop_ = new QPushButton(tr("S&top"), this);
  stop_->setObjectName(QStringLiteral("runStop"));
  stop_->setEnabled(false);
  stop_->setToolTip(tr("The blocks on their way finish; no new block starts"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(start_);
  buttons->addWidget(stop_);
  buttons->addStretch();

  state_ = new QLabel(this);
  state_->setObjectName(QStringLiteral("runState"));
  counts_ = runTable("runCounts", {tr("Tickets"), tr("State")}, this);
  // One row per run state, fixed in number; showStatus fills the rows.
  counts_->setRowCount(static_cast<int>(run::all_states.size()));
  counts_->setMaximumHeight(170);
  printerTable_ = runTable("runPrinterTable", {tr("Printer"), tr("State"), tr("Blocks"), tr("Tickets"), tr("Last outcome")},
                        this);
  doubt_ = new QLabel(this);
  doubt_->setObjectName(QStringLiteral("runInDoubt"));
  doubt_->setWordWrap(true);
  doubt_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  resolve_ = new QPushButton(tr("&Resolve…"), this);
  resolve_->setObjectName(QStringLiteral("runResolve"));
  // Enabled only once a summary shows tickets in doubt.
  resolve_->setEnabled(false);
  auto* doubtRow = new QHBoxLayout;
  doubtRow->addWidget(doubt_, 1);
  doubtRow->addWidget(resolve_);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("runMessage"));
  message_->setWordWrap(true);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->addWidget(state_);
  layout->addWidget(counts_);
  layout->addWidget(printerTable_, 1);
  layout->addLayout(doubtRow);
  layout->addWidget(message_);
  layout->addWidget(close);
  resize(640, 560);

  refresh_ = new QTimer(this);
  refresh_->setInterval(250);
  connect(refresh_, &QTimer::timeout, this, &PrintRunDialog::showStatus);
  connect(start_, &QPushButton::clicked, this, &PrintRunDialog::startRun);
  connect(stop_, &QPushButton::clicked, this, &PrintRunDialog::stopRun);
  connect(resolve_, &QPushButton::clicked, this, &PrintRunDialog::resolveDoubt);
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(worker_, &RunWorker::said, this, &PrintRunDialog::say);
  connect(worker_, &RunWorker::finished, this, &PrintRunDialog::runFinished);
  // The ticket description is read once, when the dialog is made.
  refreshDescription();
}

// A run under way is stopped as Stop stops it and waited for, until its
// blocks on their way are recorded; the dialog hears no more of it.
PrintRunDialog::~PrintRunDialog() {
  disconnect(worker_, nullptr, this, nullptr);
  // Deleted here, before QObject deletes its children, while the dialog's members are still whole.
  delete worker_;
}

void PrintRunDialog::refreshDescription() { description_->setText(describe_()); }

void PrintRunDialog::say(const QString& line) { message_->setText(line); }

void PrintRunDialog::startRun() {
  // A Start while the run goes does nothing.
  if (worker_->running()) return;
  std::vector<std::string> printers;
  for (const QString& line : printers_->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    // Blank and whitespace-only lines are skipped. The first printer line that fails stops Start
    // with its message, and nothing is started.
    if (line.trimmed().isEmpty()) continue;
    Result<std::string> name = RunWorker::printerName(line);
    if (!name) return say(QString::fromStdString(name.error().message));
    printers.push_back(*name);
  }
  // Tickets are made only once every printer line is accepted.
  Result<RunTickets> tickets = makeTickets_();
  if (!tickets) return say(QString::fromStdString(tickets.error().message) + tr(": nothing sent"));
  // The name is trimmed, and the block size, from 0 to 100000, is widened to 64 bits.
  const Result<void> started = worker_->start(name_->text().trimmed().toStdString(), printers,
                                              static_cast<std::uint64_t>(block_->value()), std::move(*tickets));
  // When the worker refuses, the inputs stay editable so the operator can correct them.
  if (!started) return say(QString::fromStdString(started.error().message));
  message_->clear();
  // Name, printers and block size are locked for the run, and Stop becomes available.
  name_->setEnabled(false);
  printers_->setEnabled(false);
  block_->setEnabled(false);
  start_->setEnabled(false);
  stop_->setEnabled(true);
  refresh_->start();
  // Shown at once rather than after the first 250 ms tick.
  showStatus();
}

void PrintRunDialog::stopRun() {
  worker_->stop();
  // Stop works once; Start stays disabled until the worker reports finished.
  stop_->setEnabled(false);
  say(tr("run %1: no new block starts; the blocks on their way finish").arg(QString::fromStdString(worker_->name())));
}

void PrintRunDialog::runFinished(const QString& state) {
  // Polling ends, and the showStatus below reads the summary one last time.
  refresh_->stop();
  stop_->setEnabled(false);
  // The same run goes on from here with Start: after a Stop, or once
  // tickets in doubt are found not printed.
  start_->setEnabled(true);
  start_->setText(tr("&Go On"));
  // Only the printers can change for Go On; the name and block size stay locked, as the same run
  // goes on.
  printers_->setEnabled(true);
  showStatus();
  // Replaces the summary line that showStatus just wrote with the finished state the worker
  // reported.
  state_->setText(tr("Run %1: %2").arg(QString::fromStdString(worker_->name()), state));
}

void PrintRunDialog::showStatus() {
  // Until the worker has a run name, there is nothing to show.
  if (worker_->name().empty()) return;
  const Result<run::RunSummary> got = worker_->summary();
  // On a summary fault the message line says so, and the tables keep their last contents.
  if (!got) return say(QString::fromStdString(got.error().message));
  const run::RunSummary& s = *got;
  const bool running = worker_->running();
  state_->setText(tr("Run %1: %2 tickets in blocks of %3, %4")
                      .arg(QString::fromStdString(s.run.spec.name))
                      .arg(s.run.spec.tickets)
                      .arg(s.run.spec.block_size)
                      .arg(running ? tr("running") : QString::fromStdString(s.run.state)));
  for (std::size_t i = 0; i < run::all_states.size(); ++i) {
    counts_->setItem(static_cast<int>(i), 0, runCell(QString::number(s.count(run::all_states[i])), true));
    counts_->setItem(static_cast<int>(i), 1, runCell(wordsText(run::state_words(run::all_states[i]))));
  }
  // The row count follows the summary's printers on each poll, and every cell is replaced.
  printerTable_->setRowCount(static_cast<int>(s.printers.size()));
  for (std::size_t i = 0; i < s.printers.size(); ++i) {
    const run::PrinterRow& p = s.printers[i];
    const int row = static_cast<int>(i);
    // A dropped printer shows its reason. Otherwise, while running, a printer with failures is
    // trying again and one without is printing; when not running it is idle.
    const QString state = p.dropped ? tr("dropped: %1").arg(QString::fromStdString(p.reason))
                          : running ? (p.failures > 0 ? tr("trying again") : tr("printing"))
                                    : tr("idle");
    printerTable_->setItem(row, 0, runCell(QString::fromStdString(p.address)));
    printerTable_->setItem(row, 1, runCell(state));
    printerTable_->setItem(row, 2, runCell(QString::number(p.blocks), true));
    printerTable_->setItem(row, 3, runCell(QString::number(p.tickets), true));
    printerTable_->setItem(row, 4, runCell(QString::fromStdString(p.last_outcome)));
  }
  // Kept so that Resolve acts on the ranges that were last shown.
  inDoubt_ = s.in_doubt;
  doubt_->setText(inDoubt_.empty() ? tr("No ticket in doubt")
                                   : tr("In doubt: %1").arg(QString::fromStdString(run::ranges_text(inDoubt_))));
  resolve_->setEnabled(!inDoubt_.empty());
}

void PrintRunDialog::resolveDoubt() {
  if (inDoubt_.empty()) return;
  const std::optional<run::Resolution> found = resolveQuestion_(this, inDoubt_);
  // A cancelled question records nothing.
  if (!found) return;
  if (const Result<void> resolved = worker_->resolve(*found); !resolved) {
    say(QString::fromStdString(resolved.error().message));
  } else {
    say(tr("recorded; tickets found not printed go again with Go On"));
  }
  // Shown again at once, so the in-doubt line updates even after the run has finished and polling
  // has stopped.
  showStatus();
}

// A modal form with one range field each for printed, not printed and void. OK parses all three
// fields and keeps the dialog open with a message when any field fails or when all three come out
// empty. Close or Escape returns nullopt.
std::optional<run::Resolution> askResolution(QWidget* parent, const std::vector<run::TicketRange>& inDoubt) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("ResolveDialog"));
  dialog.setWindowTitle(QObject::tr("Resolve Tickets in Doubt"));
  auto* layout = new QFormLayout(&dialog);
  layout->addRow(new QLabel(QObject::tr("In doubt: %1. Say what was found at the printer, as ranges such as 1-20,35.")
                                .arg(QString::fromStdString(run::ranges_text(inDoubt))),
                            &dialog));
  auto* printed = new QLineEdit(&dialog);
  printed->setObjectName(QStringLiteral("resolvePrinted"));
  auto* notPrinted = new QLineEdit(&dialog);
  notPrinted->setObjectName(QStringLiteral("resolveNotPrinted"));
  auto* voided = new QLineEdit(&dialog);
  voided->setObjectName(QStringLiteral("resolveVoid"));
  layout->addRow(QObject::tr("&Printed:"), printed);
  layout->addRow(QObject::tr("&Not printed (sent again, same numbers):"), notPrinted);
  layout->addRow(QObject::tr("&Void (printed again as reprints):"), voided);
  auto* error = new QLabel(&dialog);
  layout->addRow(error);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addRow(buttons);
  run::Resolution resolution;
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    // Cleared on each OK, so a press that failed part way leaves no ranges behind.
    resolution = {};
    for (auto [field, ranges] : {std::pair{printed, &resolution.printed}, std::pair{notPrinted, &resolution.not_printed},
                                 std::pair{voided, &resolution.voided}}) {
      Result<std::vector<run::TicketRange>> parsed = run::parse_ranges(field->text().toStdString());
      if (!parsed) {
        error->setText(QString::fromStdString(parsed.error().message));
        field->setFocus();
        // The field that failed takes focus, and the dialog stays open.
        return;
      }
      *ranges = std::move(*parsed);
    }
    // At least one of the three must name a ticket.
    if (resolution.printed.empty() && resolution.not_printed.empty() && resolution.voided.empty()) {
      error->setText(QObject::tr("Say what was found: printed, not printed or void"));
      return;
    }
    dialog.accept();
  });
  // The lambda captures resolution by reference, which holds because exec returns before the
  // function does.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return resolution;
}

}  // namespace karvel
