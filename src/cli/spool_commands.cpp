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

QueueOutcome send_to_queue_reporting(std::string_view job, const std::string& queue, std::chrono::milliseconds wait) {
  try {
    spool::SpoolConnection spooler;
    int id = spool::submit_raw_job(spooler, queue, job, job_title);
    std::string name = queue + "-" + std::to_string(id);
    // Shown at once, so the job can be found while it is followed.
    std::printf("%s submitted\n", name.c_str());
    std::fflush(stdout);
    if (wait.count() == 0) return {0, "", true, name};
    spool::FollowLimits limits;
    limits.wait = wait;
    limits.on_message = [&name](const std::string& message) {
      std::printf("%s: %s\n", name.c_str(), message.c_str());
      std::fflush(stdout);
    };
    spool::JobOutcome outcome = spool::follow_job(spooler, id, limits);
    std::string end(spool::job_end_name(outcome.end));
    std::printf("%s %s\n", name.c_str(), end.c_str());
    std::fflush(stdout);
    if (outcome.end == spool::JobEnd::completed) return {0, "", false, name};
    std::string failure = spool::outcome_text(name, outcome, wait);
    std::fprintf(stderr, "karvel: %s\n", failure.c_str());
    return {exit_not_printed, failure, false, name};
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
