#pragma once
// The job log on the command line: `send` records every job it hands to a
// printer, `karvel log` lists the log, and `karvel reprint N` sends a kept
// job's exact bytes again.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/printer_address.h"
#include "cli/spool_commands.h"
#include "error/error.h"
#include "joblog/job_facts.h"
#include "rawsend/raw_sender.h"

namespace CLI {
class App;
class Option;
}

namespace karvel::cli {

using joblog::JobFacts;

// `--wait-close` and `--stall-timeout` as given; unset: the sender's defaults.
struct SendTimeouts {
  std::optional<double> wait_close_seconds;
  std::optional<double> stall_seconds;
  std::optional<double> queue_wait_seconds;  // --wait, for --queue
};

// Adds the options above to `send` or `reprint`; `--wait` needs `queue`,
// the command's --queue option, where the tool has a spooler.
void add_send_timeouts(CLI::App& command, SendTimeouts& timeouts, CLI::Option* queue = nullptr);

// Says more about a failed job on its line of standard error (for a merged
// batch: the record it stopped in); appended after "; ".
using FailureDetail = std::function<std::string(const rawsend::SendResult&)>;

// What a send did, for a caller that reports it elsewhere than on standard
// error (the HTTP interface): the record as logged, and why it is not when
// the log could not be written.
struct SendReport {
  joblog::JobRecord record;
  std::optional<Error> log_failure;
};

// Sends the job to the printer and logs it. A log that cannot be written is
// reported on standard error and changes nothing in the exit status, which
// says what happened to the job.
int send_logged(std::string_view job, const PrinterAddress& printer, const SendTimeouts& timeouts,
                const JobFacts& facts, const FailureDetail& detail = {}, SendReport* report = nullptr);

// The same for a job handed out in pieces, never held whole: `pieces`
// makes a fresh source of the job's pieces each time it is called, as many
// times as needed. The log keeps the bytes as they are sent.
int send_logged(std::uint64_t job_size, const std::function<rawsend::ChunkSource()>& pieces,
                const PrinterAddress& printer, const SendTimeouts& timeouts, const JobFacts& facts,
                const FailureDetail& detail = {}, SendReport* report = nullptr);

// What a job sent through a spooler queue came to, for a caller that
// reports it itself (the HTTP interface): the spooler's side, and the
// record as logged.
struct QueueReport {
  QueueOutcome outcome;
  SendReport sent;
};

#ifdef KARVEL_CLI_WITH_CUPS
// `send_to_queue_reporting`, then the job logged. Without a report its
// steps are written on standard output; with one they are left to the
// caller. Either way a failure and a log that cannot be written are said
// on standard error, as for a printer.
int send_logged_to_queue(std::string_view job, const std::string& queue, const SendTimeouts& timeouts,
                         const JobFacts& facts, QueueReport* report = nullptr);
#endif

// send_logged_to_queue where the tool has the spooler, for the commands
// built once for both tools (serve); empty where it has not.
using QueueSender = std::function<int(std::string_view job, const std::string& queue, const SendTimeouts& timeouts,
                                      const JobFacts& facts, QueueReport* report)>;

}  // namespace karvel::cli
