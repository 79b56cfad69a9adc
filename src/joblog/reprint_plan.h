#pragma once
// Whether a logged job can be printed again, and what the reprint's own
// record starts from: the one decision behind `karvel reprint` and the
// window's Reprint.

#include <string>
#include <variant>

#include "joblog/job_log.h"

namespace karvel::joblog {

struct Reprint {
  // The original's tickets, serials and records, `reprint_of` set, and
  // nothing of how or where it went: the reprint is a job of its own,
  // logged at its own time.
  JobRecord facts;
  std::string bytes;       // the kept bytes, exactly as sent then
  std::string queue;       // where the original went: a spooler queue,
  std::string printer;     // or a printer's "host:port"
};

struct ReprintRefused {
  std::string message;  // "job 3 cannot be sent again: ..."
};

std::variant<Reprint, ReprintRefused> plan_reprint(const JobLog& log, int job);

}  // namespace karvel::joblog
