/*
 * Puts a job's log record together from what it held, where it went and how it ended.
 * form_job_facts takes the form's copy count and the increments' serial ranges, and job_record
 * copies those facts, the target and the end into one record, leaving numbering and time to the
 * log.
 */
#include "joblog/job_facts.h"

#include "form/copies.h"

namespace karvel::joblog {

std::vector<SerialRange> serial_ranges(const IncrementAdvance& advance) {
  std::vector<SerialRange> ranges;
  ranges.reserve(advance.size());
  // One range per moved message, in the advance's order, keeping its slot, first and last number.
  for (const MessageAdvance& message : advance) ranges.push_back({message.slot, message.from, message.last});
  return ranges;
}

JobFacts form_job_facts(const Form& form, const IncrementAdvance& advance) {
  JobFacts facts;
  facts.tickets = copy_count(form.setting(Setting::copies));
  facts.serials = serial_ranges(advance);
  return facts;
}

JobRecord job_record(const JobFacts& facts, std::uint64_t bytes, const JobTarget& target, const JobEnd& end) {
  JobRecord record;
  record.printer = target.printer;
  record.queue = target.queue;
  record.bytes = bytes;
  record.tickets = facts.tickets;
  record.serials = facts.serials;
  record.records = facts.records;
  record.reprint_of = facts.reprint_of;
  record.offset = facts.offset;
  record.outcome = end.outcome;
  record.complete = end.complete();
  if (!record.complete) record.reason = end.reason;
  // Any other outcome leaves the state as the record was made.
  if (end.outcome == JobOutcome::interrupted) record.state = JobState::interrupted;
  if (end.outcome == JobOutcome::not_sent) record.state = JobState::not_sent;
  record.acknowledged = end.acknowledged;
  record.replies = end.replies;
  return record;
}

}  // namespace karvel::joblog
