#pragma once
// File → "Print Run…": the form as the window would PRINT it, shared out
// as a numbered run among printers (raw addresses and spooler queues) by
// the coordinator `karvel run` uses, on a thread of its own (RunWorker).
// While it runs: a row per printer (state, blocks, tickets, last outcome)
// and the tickets per state, from the ledger, as `karvel run status` says
// them; the ranges in doubt with "Resolve…" (printed, not printed or void,
// as `karvel run resolve` takes them); "Stop" lets the blocks on their way
// finish and starts no other.

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "error/result.h"
#include "run/ledger.h"
#include "window/run_worker.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace karvel {

// What the operator found at the printer for the tickets in doubt;
// nothing when the question was cancelled.
using ResolveQuestion =
    std::function<std::optional<run::Resolution>(QWidget* parent, const std::vector<run::TicketRange>& inDoubt)>;

class PrintRunDialog : public QDialog {
  Q_OBJECT

 public:
  // `makeTickets` makes the run's tickets from the form as it is when
  // Start is pressed; `describe` says what they are ("300 tickets: ...").
  PrintRunDialog(std::function<Result<RunTickets>()> makeTickets, std::function<QString()> describe,
                 std::filesystem::path ledger, QWidget* parent = nullptr);
  ~PrintRunDialog() override;

  void setResolveQuestion(ResolveQuestion question) { resolveQuestion_ = std::move(question); }
  RunWorker& worker() { return *worker_; }
  // The form's tickets described afresh (the dialog is opened again).
  void refreshDescription();

  // The buttons' work, also for tests.
  void startRun();
  void stopRun();
  void resolveDoubt();
  // Reads the run's status from the ledger into the tables.
  void showStatus();

 private:
  void runFinished(const QString& state);
  void say(const QString& line);

  std::function<Result<RunTickets>()> makeTickets_;
  std::function<QString()> describe_;
  RunWorker* worker_ = nullptr;
  ResolveQuestion resolveQuestion_;
  std::vector<run::TicketRange> inDoubt_;
  QLabel* description_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPlainTextEdit* printers_ = nullptr;
  QSpinBox* block_ = nullptr;
  QPushButton* start_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* resolve_ = nullptr;
  QLabel* state_ = nullptr;
  QTableWidget* counts_ = nullptr;
  QTableWidget* printerTable_ = nullptr;
  QLabel* doubt_ = nullptr;
  QLabel* message_ = nullptr;
  QTimer* refresh_ = nullptr;
};

// The question as a small dialog of three range fields.
std::optional<run::Resolution> askResolution(QWidget* parent, const std::vector<run::TicketRange>& inDoubt);

}  // namespace karvel
