#include "joblog/reprint_plan.h"

#include <vector>

namespace karvel::joblog {

Result<Reprint> plan_reprint(const JobLog& log, int job) {
  const std::string number = std::to_string(job);
  // A log that cannot be read holds no job to send again; whoever read it
  // for its notices has said why.
  const Result<LogReading> reading = log.read();
  const std::vector<JobRecord> none;
  const std::vector<JobRecord>& jobs = reading ? reading->jobs : none;
  const JobRecord* original = nullptr;
  for (const JobRecord& logged : jobs) {
    if (logged.id == job) original = &logged;
  }
  if (!original) return Error{ErrorKind::bad_value, "there is no job " + number + " in the job log"};
  std::optional<std::string> bytes = log.kept_bytes(job);
  if (!bytes) {
    const std::uint64_t largest = KeepLimits{}.largest_job;
    if (original->bytes > largest) {
      return Error{ErrorKind::cannot_open, "job " + number + " cannot be sent again: it was larger than " +
                                               std::to_string(largest >> 20) + " MiB, so its bytes were not kept"};
    }
    return Error{ErrorKind::cannot_open,
                 "job " + number + " cannot be sent again: its bytes are no longer kept (only the latest jobs keep theirs)"};
  }
  // The same bytes print the same numbers: the record says which.
  Reprint reprint;
  reprint.facts.tickets = original->tickets;
  reprint.facts.serials = original->serials;
  reprint.facts.records = original->records;
  reprint.facts.reprint_of = original->reprint_of.value_or(job);
  // The kept bytes were moved by the offset logged; they go again as they are.
  reprint.facts.offset = original->offset;
  reprint.bytes = std::move(*bytes);
  reprint.queue = original->queue;
  reprint.printer = original->printer;
  return reprint;
}

}  // namespace karvel::joblog
