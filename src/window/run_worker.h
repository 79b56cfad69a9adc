#pragma once
// A numbered run coordinated by the window: the core's coordinator
// (run/coordinator.h), as `karvel run start` uses it, on a thread of its
// own so the window keeps answering, holding the run's coordinator lock
// beside the ledger as the command line does, and logging every block in
// the job log as a job of the run. The window reads the run's status from
// the same ledger object, whose every change is one transaction: the
// coordinator's threads and the window never write at once.

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "error/result.h"
#include "form/form.h"
#include "run/coordinator.h"
#include "run/ledger.h"
#include "run/run_status.h"
#include "run/tickets.h"

namespace karvel {

// What the run prints: the tickets, and the form they are made from when
// they are made copy by copy (kept as long as the tickets are).
struct RunTickets {
  std::unique_ptr<Form> form;
  std::unique_ptr<run::TicketSource> tickets;
};

class RunWorker : public QObject {
  Q_OBJECT

 public:
  explicit RunWorker(std::filesystem::path ledger, QObject* parent = nullptr);
  // A run under way is stopped as Stop stops it, and waited for: the
  // blocks on their way finish and are recorded.
  ~RunWorker() override;

  // The printers as the operator types them: a numeric ADDRESS[:PORT]
  // (9100 when left out), or queue:NAME; as the ledger names them.
  static Result<std::string> printerName(const QString& typed);

  // Creates run `name` in the ledger, or goes on with it when it exists
  // and was made from these very tickets (after a Stop, or tickets found
  // not printed), and starts coordinating it. Refused when another
  // coordinator holds the run.
  Result<void> start(const std::string& name, const std::vector<std::string>& printers, std::uint64_t block,
                     RunTickets tickets);
  // No new block starts; the blocks on their way finish.
  void stop();
  bool running() const { return thread_.joinable() && !done_; }
  const std::string& name() const { return name_; }
  const std::filesystem::path& ledgerPath() const { return path_; }

  Result<run::RunSummary> summary();
  Result<void> resolve(const run::Resolution& resolution);

 signals:
  // A line of the coordinator's: a printer dropped, a ledger fault.
  void said(const QString& line);
  // The coordinator ended: "ended", "stopped" or "stalled"; or a ledger fault.
  void finished(const QString& state);

 private:
  Result<run::Ledger*> ledger();
  void coordinate(std::vector<run::Destination> destinations, std::uint64_t block, int maxFailures);
  void join();

  std::filesystem::path path_;
  std::unique_ptr<run::Ledger> ledger_;
  std::string name_;
  RunTickets tickets_;
  std::unique_ptr<run::CoordinatorLock> lock_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace karvel
