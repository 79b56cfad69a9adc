#pragma once
// SIGINT and SIGTERM while `karvel send` or `karvel reprint` has a job on
// its way: the job's record is ended as interrupted ("may have printed")
// before the process ends as the signal would have ended it. Without a job
// on its way the signal ends the process as it always did.

#include <functional>

#include "joblog/job_log.h"

namespace karvel::cli {

// From here on, for the life of the process, SIGINT and SIGTERM end the
// record of the job registered below. For a command that sends in the
// foreground; a server answers these signals itself.
void end_jobs_on_interrupt();

// The job on its way, while this lives: a signal ends its record with the
// record `interrupted` makes for it.
class InterruptibleJob {
 public:
  using Interrupted = std::function<joblog::JobRecord(int signal)>;
  InterruptibleJob(joblog::JobLog& log, joblog::OpenJob& job, Interrupted interrupted);
  ~InterruptibleJob();
  InterruptibleJob(const InterruptibleJob&) = delete;
  InterruptibleJob& operator=(const InterruptibleJob&) = delete;

  // The sender ends the job itself from here on. A signal that came first
  // ends the process before this returns.
  void claim();

 private:
  bool claimed_ = false;
};

// "SIGINT", "SIGTERM", or "signal N".
const char* signal_name(int signal);

}  // namespace karvel::cli
