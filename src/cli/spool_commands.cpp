/*
 * Sends a job to a spooler queue and lists the queues, in the build that links the spooler in.
 * send_to_queue_reporting connects, submits the job raw, reports the job's name at once, then
 * follows the job until it ends or `wait` runs out. It passes each spooler message and the end
 * state to `step`. A failure at any stage writes the reason on standard error and gives status 1.
 * hand_to_spooler_tool returns nullopt here, so callers go on in this process.
 */
#include "cli/spool_commands.h"

#include <cstdio>
#include <vector>

#include "error/result.h"
#include "spool/queue_list.h"
#include "spool/raw_job.h"

namespace karvel::cli {

namespace {
// The status for every spooler failure, for a job that ended unprinted, and for a queue listing
// whose flush failed.
constexpr int exit_not_printed = 1;
constexpr const char* job_title = "karvel ticket";

// What the spooler did not do is the command's outcome, not a mistake in
// the command line: one line on standard error, and the job not printed.
void say_spooler_failure(const Error& failure) { std::fprintf(stderr, "karvel: %s\n", failure.message.c_str()); }

}  // namespace

// Flushed per line so a reader on a pipe sees each step as it happens rather than when the buffer
// fills.
void write_queue_step(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

QueueOutcome send_to_queue_reporting(std::string_view job, const std::string& queue, std::chrono::milliseconds wait,
                                     const QueueStep& step) {
  // An empty `step` is allowed: the lines are then dropped and only the outcome is returned.
  const auto tell = [&step](const std::string& line) {
    if (step) step(line);
  };
  // Prints the reason and returns status 1, with the JobOutcome that spool::job_outcome derives
  // from the error.
  const auto failed = [](const Error& failure) -> QueueOutcome {
    say_spooler_failure(failure);
    return {exit_not_printed, failure.message, "", spool::job_outcome(failure)};
  };
  const Result<spool::SpoolConnection> spooler = spool::SpoolConnection::connect();
  if (!spooler) return failed(spooler.error());
  const Result<int> id = spool::submit_raw_job(*spooler, queue, job, job_title);
  if (!id) return failed(id.error());
  // For example, queue "front" and id 42 give "front-42", the name used as the prefix of every
  // later line.
  std::string name = queue + "-" + std::to_string(*id);
  // Told at once, so the job can be found while it is followed.
  tell(name + " submitted");
  // With a zero wait the job is only handed over: status 0, no failure text, outcome not_followed.
  if (wait.count() == 0) return {0, "", name, JobOutcome::not_followed};
  spool::FollowLimits limits;
  limits.wait = wait;
  // Both captures are by reference; they stay valid because follow_job runs to its end inside this
  // call.
  limits.on_message = [&name, &tell](const std::string& message) { tell(name + ": " + message); };
  const Result<spool::JobOutcome> outcome = spool::follow_job(*spooler, *id, limits);
  if (!outcome) return failed(outcome.error());
  tell(name + " " + std::string(spool::job_end_name(outcome->end)));
  // Only an end that printed() accepts counts as success; any other end, including a wait that ran
  // out, builds the reason from the outcome and the wait.
  const JobOutcome kind = spool::job_outcome(outcome->end);
  if (printed(kind)) return {0, "", name, kind};
  std::string failure = spool::outcome_text(name, *outcome, wait);
  std::fprintf(stderr, "karvel: %s\n", failure.c_str());
  return {exit_not_printed, failure, name, kind};
}

// Returns nullopt because this build already holds the spooler, so no hand-over is needed.
std::optional<int> hand_to_spooler_tool() { return std::nullopt; }  // this is the tool

// Writes one tab-separated line per queue. Either spooler step failing ends the command with
// status 1 before anything is printed.
int print_queues() {
  const Result<spool::SpoolConnection> spooler = spool::SpoolConnection::connect();
  if (!spooler) {
    say_spooler_failure(spooler.error());
    return exit_not_printed;
  }
  const Result<std::vector<spool::QueueInfo>> queues = spool::list_queues(*spooler);
  if (!queues) {
    say_spooler_failure(queues.error());
    return exit_not_printed;
  }
  for (const spool::QueueInfo& queue : *queues) {
    std::printf("%s\t%s\t%s\t%s\t%s\n", queue.name.c_str(), queue.state.c_str(),
                queue.accepting ? "accepting" : "rejecting", queue.is_default ? "default" : "-", queue.message.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : exit_not_printed;
}

}  // namespace karvel::cli
