#pragma once
// A print job handed to a spooler queue as one raw document: the spooler
// passes the bytes to the printer's device unchanged, with no filter.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "error/job_outcome.h"
#include "error/result.h"
#include "spool/spool_connection.h"

namespace karvel::spool {

// The states in which the spooler is done with a job, those in which it
// will not go on without an operator (held, or waiting on a stopped queue),
// and a job still queued when the wait for it ran out.
enum class JobEnd { completed, aborted, canceled, held, stopped, still_queued };

std::string_view job_end_name(JobEnd end);

// The job's outcome for each end the spooler gives, and for the spooler's
// own failures (it did not answer: unreachable; it would not take the job
// or has no such queue: refused): the one mapping from the spooler's words
// to the kinds the job log and the HTTP answers carry.
karvel::JobOutcome job_outcome(JobEnd end);
karvel::JobOutcome job_outcome(const Error& spooler_failure);

struct JobOutcome {
  int id = 0;
  JobEnd end = JobEnd::aborted;
  // Why the job ended, in the spooler's words: its message about the
  // device, then the job's state reasons; empty when it gave none.
  std::string reason;
};

// Submits `bytes` to `queue` as one raw document (application/vnd.cups-raw)
// and returns the job id. Fails for a queue the spooler does not have
// (bad_value) and when it refuses the job or its document (refused).
Result<int> submit_raw_job(const SpoolConnection& spooler, const std::string& queue, std::string_view bytes,
                           const std::string& title);

// How long to follow a job, and who hears what the spooler says meanwhile.
struct FollowLimits {
  // Unset: until the spooler is done with the job. A spooler retries a
  // printer that does not answer for days, so callers bound it.
  std::optional<std::chrono::milliseconds> wait;
  // The spooler's message on the job ("printer not responding; will
  // retry…"), each time it changes.
  std::function<void(const std::string& message)> on_message;
};

// A minute: long enough for a printer to wake, short enough for an answer.
inline constexpr std::chrono::seconds default_queue_wait{60};

// Asks the spooler about the job until it is completed, aborted, canceled,
// held or stopped, or the wait runs out (still_queued, with the spooler's
// last message as the reason). Fails when the spooler stops answering
// (unreachable), answers that it will not tell about the job (refused), or
// answers without the job's state (malformed).
Result<JobOutcome> follow_job(const SpoolConnection& spooler, int job_id, const FollowLimits& limits = {});

// Why a job followed for `wait` was not printed, in one line: "job
// tickets-12 aborted: REASON", "job tickets-12 still queued after 60 s:
// REASON; the job stays in the queue". `name` is "QUEUE-ID".
std::string outcome_text(const std::string& name, const JobOutcome& outcome, std::chrono::milliseconds wait);

}  // namespace karvel::spool
