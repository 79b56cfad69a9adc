#pragma once
// The job folder's format, said once for the server that writes it and the
// HTTP interface that reads it: the names of a job's files, the line a
// finished job leaves in `jobs.log` (tab-separated, one a job) and the
// lines of its findings file. Whatever one writes, the other reads here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "error/error.h"

namespace karvel::serve {

// What a finished job was: written to the log and told on the console by
// the server, read back from the log by the HTTP interface.
struct JobRecord {
  unsigned number = 0;
  std::string peer;      // "127.0.0.1:54321"
  std::string finished;  // UTC, "2026-12-13T17:20:05Z"
  bool cut_off = false;  // the server stopped or the connection failed before the peer closed
  std::uint64_t bytes = 0;
  std::size_t tickets = 0;
  std::size_t findings = 0;
  // Why the job is not kept whole (a file of it that could not be
  // written), none when all went well; its message is the log's last
  // column, read back as a write failure.
  std::optional<Error> failure;
  std::string cut_reason;  // why it was cut off, when it was not the peer's doing; not logged
  std::optional<Error> log_failure;  // why its line could not be written to jobs.log; not logged
  bool logged = true;  // false: a job with no line in the log, told from its files
};

inline constexpr char job_log_name[] = "jobs.log";

// "job-N.prn": the job's bytes as they came.
std::string job_bytes_name(unsigned number);
// "job-N-K.png": the picture of its ticket K, from 1.
std::string ticket_picture_name(unsigned number, std::size_t ticket);
// "job-N-findings.txt": what the renderer found in it.
std::string findings_name(unsigned number);

// The N of a "job-N.prn", N of one to ten digits; nothing for any other name.
std::optional<std::uint64_t> job_number_of(std::string_view bytes_name);

// time, job file, peer, bytes, tickets, findings, "complete" or "cut off",
// error; ended by a line break.
std::string log_line(const JobRecord& job);
// One line of `jobs.log` without its line break; nothing when it is none
// the server writes.
std::optional<JobRecord> parse_log_line(std::string_view line);

// "offset: message", ended by a line break; the message up to a NUL.
struct FindingLine {
  std::uint64_t offset = 0;
  std::string message;
};
std::string findings_line(std::uint64_t offset, std::string_view message);
// One line of a findings file without its line break; nothing when it has
// no offset.
std::optional<FindingLine> parse_findings_line(std::string_view line);

}  // namespace karvel::serve
