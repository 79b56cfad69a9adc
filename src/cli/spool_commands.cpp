#include "cli/spool_commands.h"

#include <cstdio>

#include "spool/queue_list.h"
#include "spool/raw_job.h"
#include "spool/spool_error.h"

namespace karvel::cli {

namespace {
constexpr int exit_not_printed = 1;
constexpr const char* job_title = "karvel ticket";
}  // namespace

void write_queue_step(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

QueueOutcome send_to_queue_reporting(std::string_view job, const std::string& queue, std::chrono::milliseconds wait,
                                     const QueueStep& step) {
  const auto tell = [&step](const std::string& line) {
    if (step) step(line);
  };
  try {
    spool::SpoolConnection spooler;
    int id = spool::submit_raw_job(spooler, queue, job, job_title);
    std::string name = queue + "-" + std::to_string(id);
    // Told at once, so the job can be found while it is followed.
    tell(name + " submitted");
    if (wait.count() == 0) return {0, "", true, name};
    spool::FollowLimits limits;
    limits.wait = wait;
    limits.on_message = [&name, &tell](const std::string& message) { tell(name + ": " + message); };
    spool::JobOutcome outcome = spool::follow_job(spooler, id, limits);
    tell(name + " " + std::string(spool::job_end_name(outcome.end)));
    if (outcome.end == spool::JobEnd::completed) return {0, "", false, name};
    std::string failure = spool::outcome_text(name, outcome, wait);
    std::fprintf(stderr, "karvel: %s\n", failure.c_str());
    return {exit_not_printed, failure, false, name, outcome.end == spool::JobEnd::still_queued};
  } catch (const spool::SpoolError& e) {
    std::fprintf(stderr, "karvel: %s\n", e.what());
    return {exit_not_printed, e.what(), false, ""};
  }
}

std::optional<int> hand_to_spooler_tool() { return std::nullopt; }  // this is the tool

int print_queues() {
  try {
    spool::SpoolConnection spooler;
    for (const spool::QueueInfo& queue : spool::list_queues(spooler)) {
      std::printf("%s\t%s\t%s\t%s\t%s\n", queue.name.c_str(), queue.state.c_str(),
                  queue.accepting ? "accepting" : "rejecting", queue.is_default ? "default" : "-",
                  queue.message.c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : exit_not_printed;
  } catch (const spool::SpoolError& e) {
    std::fprintf(stderr, "karvel: %s\n", e.what());
    return exit_not_printed;
  }
}

}  // namespace karvel::cli
