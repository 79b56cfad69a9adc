#pragma once
// The one way a job's record is made, whoever sends the job (the window,
// `karvel send`, a merge, a reprint): what it held, where it went and how
// it ended, put together here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "error/job_outcome.h"
#include "form/form.h"
#include "joblog/job_record.h"
#include "pass/advance_increments.h"

namespace karvel::joblog {

// What a job held, known before it goes.
struct JobFacts {
  int tickets = 0;
  std::vector<SerialRange> serials;
  std::optional<RecordRange> records;  // only for a merged job
  std::optional<int> reprint_of;
  std::optional<LoggedOffset> offset;  // the printer's calibration, when the job was moved by it
};

// Where a job went: a printer's "host:port", or a spooler queue.
struct JobTarget {
  std::string printer;
  std::string queue;
};

// How a job ended: its outcome's kind (unset while it is on its way), and
// the words for people.
struct JobEnd {
  std::optional<JobOutcome> outcome;
  std::string reason;  // why it did not complete
  std::uint64_t acknowledged = 0;  // bytes the printer took, for the raw port
  std::string replies;             // what the printer answered, as decimal byte values

  bool complete() const { return outcome && printed(*outcome); }
};

// The first and last number of every slot the job's increments moved:
// what the job's first and last copies printed ("500", inc "5", three
// copies: 500 to 510, while the field moves on to 515).
std::vector<SerialRange> serial_ranges(const IncrementAdvance& advance);

// The facts of a job the form printed: its copies, and the serials its
// increments (`advance`, from increment_advance) moved.
JobFacts form_job_facts(const Form& form, const IncrementAdvance& advance);

// The record of a job of `bytes` bytes, not yet numbered or timed (the log
// does that). A complete job keeps no reason; an interrupted job's record
// is in the interrupted state, a job that never left in the not-sent one.
JobRecord job_record(const JobFacts& facts, std::uint64_t bytes, const JobTarget& target, const JobEnd& end);

}  // namespace karvel::joblog
