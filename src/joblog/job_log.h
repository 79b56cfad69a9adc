#pragma once
// The log of every job handed to a printer, in the user's state folder:
// JSON lines in `jobs.log`, and the exact bytes of the latest jobs beside
// it in `jobs/N.job`, so that a job can be printed again.
//
// A job is on record before its first byte goes: `start` numbers it and
// writes its line "on its way", and `finish` writes its ending line under
// the same number once the outcome is known; a reader takes a job's last
// line. While a job is on its way its sender holds a lock on
// `jobs/N.sending`: a record left on its way whose lock is free was left by
// a process that ended before the outcome was known, and reads as
// interrupted, "may have printed".
//
// Several processes may log at once (the window and `karvel send`): every
// change happens under an exclusive lock on `jobs.lock`, waited for at most
// `lock_wait`, and each line goes out in one write to a file opened for
// appending. An append never reads the log: the next number comes from
// `jobs.number` and the ends of the log files. Once `jobs.log` reaches
// `log_bytes` it moves to `jobs.log.1` (the one there before goes) and a
// fresh log begins; the numbering goes on, and readers read both.
//
// A read, an append or the keeping of a job's bytes that cannot go on
// answers with the one error value: cannot_open or not_regular for a file
// of the log that cannot be used, too_large for a log past the bound,
// write_failed for the system refusing a folder, a lock or a write, and
// bad_value once the log has given its last job number.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error/result.h"
#include "joblog/job_record.h"
#include "posix/file_descriptor.h"

namespace karvel::joblog {

// How many jobs keep their bytes, and how much they may take together.
// The oldest kept bytes go first when either bound is passed. A job larger
// than `largest_job` is logged but not kept: one such job would push out
// the kept bytes of many ordinary ones, and writing it would cost about as
// much as sending it.
struct KeepLimits {
  std::size_t jobs = 50;
  std::uint64_t bytes = std::uint64_t{512} << 20;
  std::uint64_t largest_job = std::uint64_t{64} << 20;
  // The size at which `jobs.log` moves to `jobs.log.1`: about 50,000 jobs.
  std::uint64_t log_bytes = std::uint64_t{16} << 20;
  // How long a change waits for a lock held by another process (one that
  // is stopped holds it for good) before the change is given up.
  std::chrono::milliseconds lock_wait{2000};
};

struct LogReading {
  // In the order started, each by its last line; a job left on its way by
  // a process that has ended reads as interrupted.
  std::vector<JobRecord> jobs;
  std::vector<std::string> notices;  // one per damaged line skipped
  // The highest job number in the log, a damaged line's included, so that
  // no number is ever given twice.
  int highest_number = 0;
  // The jobs read as interrupted because their sender ended with them on
  // their way, and no line says so yet.
  std::vector<int> left_on_its_way;
};

// A log file larger than this is not read: a file that big is no job log.
inline constexpr std::uint64_t largest_log_bytes = std::uint64_t{256} << 20;

class JobLog;

// The bytes of a job kept as they are sent, so that a large job is never
// held whole to be logged: they go to an unnamed file in the log's folder
// (a named one where the file system has none), which becomes the job's
// kept bytes when the job is logged, and vanishes if it never is. A job
// too large to keep writes nothing.
class KeptBytesWriter {
 public:
  // Fails (write_failed) when the file cannot be made.
  static Result<KeptBytesWriter> open(const JobLog& log, std::uint64_t job_size);
  ~KeptBytesWriter();
  KeptBytesWriter(KeptBytesWriter&& other) noexcept;
  KeptBytesWriter& operator=(KeptBytesWriter&&) = delete;

  // The next bytes of the job. After a write that failed the writer keeps
  // nothing, so that a job is never kept with a part missing.
  Result<void> write(std::string_view bytes);

 private:
  friend class JobLog;
  explicit KeptBytesWriter(std::uint64_t job_size) : expected_(job_size) {}
  // Gives the file the name `path`.
  Result<void> keep_as(const std::filesystem::path& path);

  posix::FileDescriptor file_;
  std::filesystem::path named_;  // the named fallback, removed unless kept
  std::uint64_t expected_ = 0;
  std::uint64_t written_ = 0;
};

// A job's record on file, on its way, until its end is written. Dropped
// unended, it leaves the record to read as interrupted.
class OpenJob {
 public:
  OpenJob() = default;
  OpenJob(OpenJob&&) noexcept = default;
  OpenJob& operator=(OpenJob&&) noexcept = default;
  ~OpenJob() = default;

  // The record as started: numbered and timed.
  const JobRecord& record() const { return record_; }
  int id() const { return record_.id; }
  // Whether the record is on file and its end not yet written.
  bool open() const { return lock_.valid(); }

 private:
  friend class JobLog;
  JobRecord record_;
  posix::FileDescriptor lock_;  // jobs/N.sending, locked while the job is on its way
  std::filesystem::path lock_path_;
};

class JobLog {
 public:
  explicit JobLog(std::filesystem::path folder, KeepLimits limits = {});

  // $XDG_STATE_HOME/karvel, or ~/.local/state/karvel.
  static std::filesystem::path default_folder();

  const std::filesystem::path& folder() const { return folder_; }

  // Numbers the job and writes its line on its way, before its first byte
  // goes. Returns the open job, or why the log cannot be written.
  Result<OpenJob> start(JobRecord record);

  // Writes the job's end (`end`: how it ended, its state ended, interrupted
  // or not sent) under the started job's number and time, keeps its bytes
  // and lets the job go. A job that was never started (its start failed)
  // is appended whole, under a new number. Returns the record as logged.
  Result<JobRecord> finish(OpenJob& job, JobRecord end, std::string_view bytes);
  Result<JobRecord> finish(OpenJob& job, JobRecord end, KeptBytesWriter& kept);
  // The same keeping no bytes: a job not sent, or cut off by a signal.
  Result<JobRecord> finish(OpenJob& job, JobRecord end);

  // Writes an ending line for a job left on its way by a process that has
  // ended (LogReading::left_on_its_way): `record` as read, state
  // interrupted.
  Result<void> settle(const JobRecord& record);

  // The jobs left on their way by processes that have ended, read as
  // interrupted, and not yet settled. Reads the log only when a sender's
  // lock file is left behind, so that asking costs nothing in the usual
  // case; a lock file whose job has ended goes.
  std::vector<JobRecord> left_on_its_way() const;

  // Numbers the job, keeps its bytes, appends its line and drops the
  // oldest kept bytes past the bounds: a job whose outcome was known
  // before it was logged. Returns the record as logged, or why the log
  // cannot be written.
  Result<JobRecord> append(JobRecord record, std::string_view bytes);
  // The same for bytes written as the job went out; they are kept only if
  // the writer took the whole job.
  Result<JobRecord> append(JobRecord record, KeptBytesWriter& kept);

  // Every readable record, `jobs.log.1`'s and then `jobs.log`'s; a damaged
  // line is skipped with a notice. No log yet reads as an empty one. A log
  // that is not a regular file is not read (a FIFO would block, a device
  // would never end), nor one larger than the bound: the error says so,
  // its message ending "; not read" (for the rotated file, a notice).
  Result<LogReading> read() const;

  // The kept bytes of job `id`; nullopt once they were dropped.
  std::optional<std::string> kept_bytes(int id) const;
  bool has_kept_bytes(int id) const;

 private:
  std::filesystem::path log_path() const { return folder_ / "jobs.log"; }
  std::filesystem::path rotated_path() const { return folder_ / "jobs.log.1"; }
  friend class KeptBytesWriter;
  std::filesystem::path bytes_path(int id) const;
  std::filesystem::path sending_path(int id) const;
  void prune() const;
  // The jobs folder made and the log's lock taken, for one change.
  Result<posix::FileDescriptor> lock_for_change() const;
  // Under the log's lock: the number after the highest given.
  Result<int> next_number() const;
  // Under the log's lock: the record numbered, and timed unless it is.
  Result<void> number(JobRecord& record) const;
  // Under the log's lock: one line, rotating the log first when it is full.
  Result<void> write_line(const JobRecord& record) const;
  Result<JobRecord> end_line(OpenJob& job, JobRecord end, KeptBytesWriter* kept);

  std::filesystem::path folder_;
  KeepLimits limits_;
};

}  // namespace karvel::joblog
