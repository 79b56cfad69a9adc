#pragma once
// One job handed to a printer, as the job log keeps it: where it went, what
// it held, and how it ended. One record is one line of JSON in the log.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error/job_outcome.h"

namespace karvel::joblog {

// The first and the last number an incremented slot printed in the job.
struct SerialRange {
  int slot = 0;
  std::string first;
  std::string last;
  bool operator==(const SerialRange&) const = default;
};

// The data records a merged job printed, counted from 1.
struct RecordRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  bool operator==(const RecordRange&) const = default;
};

// The calibration offset the job's positions were moved by for its printer,
// in dots: across (columns) and down (rows).
struct LoggedOffset {
  int across = 0;
  int down = 0;
  bool operator==(const LoggedOffset&) const = default;
};

// Where a job's record stands. A record is written before the job's first
// byte goes ("on its way") and completed under the same number once the
// outcome is known; a line without a state (every line of an older log)
// is an ended job.
enum class JobState {
  ended,        // the outcome is known: complete or failed
  on_its_way,   // written before the first byte; the outcome is not known yet
  interrupted,  // the sender stopped (a signal, a crash) before the outcome was known: may have printed
  not_sent,     // nothing of it went to the printer
};

// "on its way", "interrupted", "not sent"; empty for an ended job.
std::string_view state_name(JobState state);

struct JobRecord {
  int id = 0;            // numbered from 1 in the order the jobs were logged
  std::string time;      // UTC, "2026-12-13T17:20:01Z"
  std::string printer;   // "host:port" for the raw port, empty for a queue
  std::string queue;     // the spooler queue, empty for the raw port
  std::uint64_t bytes = 0;
  int tickets = 0;
  std::vector<SerialRange> serials;
  std::optional<RecordRange> records;  // only for a merged job
  bool complete = false;           // printed: the outcome is JobOutcome::printed
  // What became of the job; unset while it is on its way. A line older than
  // the kinds reads as printed, interrupted or not sent by its result and
  // state, and any other failure as JobOutcome::failed.
  std::optional<JobOutcome> outcome;
  std::string reason;              // why it failed, in words for people; empty when complete
  std::uint64_t acknowledged = 0;  // bytes the printer took, for the raw port
  std::string replies;             // what the printer answered, as decimal byte values
  std::optional<int> reprint_of;   // the job whose kept bytes were sent again
  std::string run;  // a block of a numbered run: "NAME tickets 1-25"; empty for any other job
  std::optional<LoggedOffset> offset;  // only for a job moved by its printer's offset
  JobState state = JobState::ended;
  bool operator==(const JobRecord&) const = default;

  // The printer address or "queue NAME".
  std::string target() const;
};

// Job numbers run from 1 to this: nine digits, as the kept bytes' file
// names hold them, and far from overflowing when the next one is counted.
inline constexpr int largest_job_number = 999'999'999;

// The outcome a line says: none on its way; the state's for an
// interrupted or unsent job; else the record's, or for a record that names
// none, printed or failed by `complete`.
std::optional<JobOutcome> ended_as(const JobRecord& record);

// One line of JSON, no line break.
std::string to_json_line(const JobRecord& record);

// The record of one log line; nullopt when the line is not one.
std::optional<JobRecord> parse_json_line(std::string_view line);

// The current time as the log writes it.
std::string utc_now();

// "6 0 255": the decimal value of each byte.
std::string decimal_bytes(std::string_view bytes);

}  // namespace karvel::joblog
