#pragma once
// Whether a logged job can be printed again, and what the reprint's own
// record starts from: the one decision behind `karvel reprint` and the
// window's Reprint.

#include <string>

#include "error/result.h"
#include "joblog/job_facts.h"
#include "joblog/job_log.h"

namespace karvel::joblog {

struct Reprint {
  // The original's tickets, serials and records, `reprint_of` set, and
  // nothing of how or where it went: the reprint is a job of its own,
  // logged at its own time.
  JobFacts facts;
  std::string bytes;       // the kept bytes, exactly as sent then
  std::string queue;       // where the original went: a spooler queue,
  std::string printer;     // or a printer's "host:port"
};

// Fails, saying why ("job 3 cannot be sent again: ..."), for a job the log
// does not hold (ErrorKind::bad_value; a log that cannot be read holds
// none) or whose bytes it no longer keeps (ErrorKind::cannot_open).
Result<Reprint> plan_reprint(const JobLog& log, int job);

}  // namespace karvel::joblog
