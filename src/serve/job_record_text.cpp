/*
 * Builds the console line of a finished job from its record: the counts, then what cut it off and
 * what failed.
 */
#include "serve/job_record_text.h"

namespace karvel::serve {
namespace {

std::string count(std::size_t n, const char* one, const char* many) {
  // Only exactly one takes the singular, so zero reads "0 findings".
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string console_line(const JobRecord& job) {
  std::string line = "job " + std::to_string(job.number) + " from " + job.peer + ": " +
                     count(job.bytes, "byte", "bytes") + ", " + count(job.tickets, "ticket", "tickets") + ", " +
                     count(job.findings, "finding", "findings");
  if (job.cut_off) line += ", cut off before the end";
  if (!job.cut_reason.empty()) line += " (" + job.cut_reason + ")";
  if (job.failure) line += "; not kept whole: " + job.failure->message;
  if (job.log_failure) line += "; not logged: " + job.log_failure->message;
  return line + "\n";
}

}  // namespace karvel::serve
