#pragma once
// The subcommands that go through the system's print spooler: sending the
// job to a queue and listing the queues.

#include <string>
#include <string_view>

namespace karvel::cli {

// Submits the job to the spooler queue as a raw document and waits until
// the spooler is done with it, or leaves it held or on a stopped queue. Prints "QUEUE-ID STATE" on standard output;
// returns 0 only when the spooler reports the job completed, 1 otherwise
// (with the spooler's reason on standard error).
int send_to_queue(std::string_view job, const std::string& queue);

// The same, telling also why the job was not printed.
struct QueueOutcome {
  int exit_status = 0;
  std::string failure;  // as on standard error; empty when completed
};
QueueOutcome send_to_queue_reporting(std::string_view job, const std::string& queue);

// One tab-separated line per queue: name, state, "accepting" or
// "rejecting", "default" or "-", and the spooler's message. Returns the
// exit status.
int print_queues();

}  // namespace karvel::cli
