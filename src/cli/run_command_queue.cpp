// A block of a run through a spooler queue, for karvel-run built with the
// spooler.

#include <chrono>

#include "cli/run_command.h"
#include "spool/raw_job.h"
#include "spool/spool_connection.h"

namespace karvel::cli {

run::Deliver queue_delivery(const std::string& queue, double wait_seconds) {
  return [queue, wait_seconds](const run::BlockJob& job) {
    run::DeliveryOutcome outcome;
    Result<spool::SpoolConnection> spooler = spool::SpoolConnection::connect();
    if (!spooler) {
      outcome.message = spooler.error().message;
      return outcome;  // nothing went
    }
    Result<int> id = spool::submit_raw_job(*spooler, queue, job.bytes, "karvel run");
    if (!id) {
      outcome.message = id.error().message;
      return outcome;  // refused: nothing went
    }
    // The spooler holds every byte now: whatever comes of it, it may print.
    outcome.acknowledged = job.bytes.size();
    const auto wait = std::chrono::milliseconds(static_cast<long long>(wait_seconds * 1000));
    spool::FollowLimits limits;
    limits.wait = wait;
    Result<spool::JobOutcome> followed = spool::follow_job(*spooler, *id, limits);
    if (!followed) {
      outcome.message = followed.error().message;
      outcome.outcome = spool::job_outcome(followed.error());
      return outcome;
    }
    outcome.printed = followed->end == spool::JobEnd::completed;
    outcome.outcome = spool::job_outcome(followed->end);
    outcome.message = outcome.printed ? "completed by queue " + queue
                                      : spool::outcome_text(queue + "-" + std::to_string(*id), *followed, wait);
    return outcome;
  };
}

}  // namespace karvel::cli
