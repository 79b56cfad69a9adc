#pragma once
// The subcommands that go through the system's print spooler: sending the
// job to a queue and listing the queues.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "error/job_outcome.h"

namespace karvel::cli {

// Submits the job to the spooler queue as a raw document and waits until
// the spooler is done with it, leaves it held or on a stopped queue, or
// `wait` runs out (zero: hands it over and returns at once). Tells `step`
// "QUEUE-ID submitted", each message the spooler gives meanwhile as
// "QUEUE-ID: MESSAGE", and "QUEUE-ID STATE" (the command line writes them
// on standard output); the spooler's reason on standard error when the job
// was not printed. The outcome's status is 0 when the spooler reports the
// job completed or the job was only to be handed over, 1 otherwise.
struct QueueOutcome {
  int exit_status = 0;
  std::string failure;       // as on standard error; empty when completed or handed over
  std::string job;           // "QUEUE-ID"; empty when the spooler took no job
  // printed (completed), not_followed (handed over with a wait of zero),
  // still_queued (followed until the wait ran out), the spooler's other
  // ends, or refused or unreachable when it took no job.
  JobOutcome outcome = JobOutcome::printed;
};
using QueueStep = std::function<void(const std::string& line)>;
// The command line's: each step a line of standard output, at once.
void write_queue_step(const std::string& line);
QueueOutcome send_to_queue_reporting(std::string_view job, const std::string& queue, std::chrono::milliseconds wait,
                                     const QueueStep& step);

// Where the spooler is not linked in (karvel), hands the command line to
// the tool that has it, before anything is built here, and returns its
// exit status; where it is (karvel-spool), nullopt: go on.
std::optional<int> hand_to_spooler_tool();

// One tab-separated line per queue: name, state, "accepting" or
// "rejecting", "default" or "-", and the spooler's message. Returns the
// exit status.
int print_queues();

}  // namespace karvel::cli
