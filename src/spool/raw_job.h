#pragma once
// A print job handed to a spooler queue as one raw document: the spooler
// passes the bytes to the printer's device unchanged, with no filter.

#include <string>
#include <string_view>

#include "spool/spool_connection.h"

namespace karvel::spool {

// The states in which the spooler is done with a job, and those in which it
// will not go on without an operator: held, or waiting on a stopped queue.
enum class JobEnd { completed, aborted, canceled, held, stopped };

std::string_view job_end_name(JobEnd end);

struct JobOutcome {
  int id = 0;
  JobEnd end = JobEnd::aborted;
  // Why the job ended, in the spooler's words: its message about the
  // device, then the job's state reasons; empty when it gave none.
  std::string reason;
};

// Submits `bytes` to `queue` as one raw document (application/vnd.cups-raw)
// and returns the job id. Throws SpoolError when the spooler refuses the
// job or the queue does not exist.
int submit_raw_job(const SpoolConnection& spooler, const std::string& queue, std::string_view bytes,
                   const std::string& title);

// Asks the spooler about the job until it is completed, aborted, canceled,
// held or stopped. Throws SpoolError when the spooler stops answering.
JobOutcome follow_job(const SpoolConnection& spooler, int job_id);

}  // namespace karvel::spool
