#pragma once
// The coordinator of a numbered run: a thread per printer, each taking the
// next free block from the ledger, sending it by the delivery rule of
// `karvel send` (every byte acknowledged and the connection closed by the
// printer), recording the outcome, and taking another; a fast printer
// prints more blocks than a slow one. A block that failed is split by
// what the printer acknowledged; its printer is tried again after a
// back-off and dropped from the run after so many failures in a row.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "error/job_outcome.h"

#include "rawsend/raw_sender.h"
#include "run/ledger.h"
#include "run/tickets.h"

namespace karvel::run {

struct DeliveryOutcome {
  bool printed = false;
  std::uint64_t acknowledged = 0;  // bytes of the block's job the printer acknowledged
  std::string message;             // one line
  JobOutcome outcome = JobOutcome::failed;  // its kind, for the job log
};

// Sends one block's job to one printer. `cancel` is never set by the
// coordinator while a block is on its way (a stop lets it finish); it is
// there for a sender that must give up when the process ends.
using Deliver = std::function<DeliveryOutcome(const BlockJob& job)>;

struct Destination {
  std::string address;  // as the ledger names it
  Deliver deliver;
};

// A printer's raw port, by rawsend::send_job.
Deliver raw_port_delivery(const rawsend::Endpoint& printer, const rawsend::SendOptions& options = {});

// What the coordinator tells around it, from the printers' threads (one at
// a time).
struct CoordinatorHooks {
  // A line for the operator: a printer dropped, a ledger fault.
  std::function<void(std::string_view)> say;
  // Before a block's first byte goes (its tickets on their way in the
  // ledger already) and once its outcome is known: the job log's record.
  std::function<void(const Block&, const BlockJob&, std::string_view printer)> block_starts;
  std::function<void(const Block&, const BlockJob&, const DeliveryOutcome&)> block_ended;
};

// The block size a run takes unless told: a ticket printer prints several
// tickets a second, so a block of 25 takes a few seconds; a short run is
// cut finer, so that every printer has blocks.
std::uint64_t default_block_size(std::uint64_t tickets, std::size_t printers);

struct CoordinatorOptions {
  std::uint64_t block_size = 25;
  int max_failures = 3;
  std::chrono::milliseconds backoff{500};       // after a first failure; doubled after each next
  std::chrono::milliseconds longest_backoff{8000};
  // Set (by a signal handler) to stop as `run stop` does: blocks under way
  // finish, no new one starts.
  const std::atomic<bool>* stop = nullptr;
};

struct CoordinatorResult {
  bool stopped = false;        // by `run stop` or the stop flag
  bool no_printer_left = false;  // tickets remain, every printer dropped
  bool ledger_failed = false;
  // Time the printers' threads spent in the ledger and in the hooks (the
  // job log), all threads added up, and the coordinator's wall time.
  std::chrono::nanoseconds ledger_time{0};
  std::chrono::nanoseconds hook_time{0};
  std::chrono::nanoseconds wall_time{0};
};

// Runs `name` until no ticket is left to send, a stop, or no printer is
// left. `destinations[i]` is the ledger's printer i.
CoordinatorResult coordinate(Ledger& ledger, std::string_view name, TicketSource& tickets,
                             const std::vector<Destination>& destinations, const CoordinatorOptions& options,
                             const CoordinatorHooks& hooks = {});

std::int64_t now_ms();

}  // namespace karvel::run
