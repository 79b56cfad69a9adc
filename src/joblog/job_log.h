#pragma once
// The log of every job handed to a printer, in the user's state folder:
// one JSON line per job in `jobs.log`, and the exact bytes of the latest
// jobs beside it in `jobs/N.job`, so that a job can be printed again.
//
// Several processes may log at once (the window and `karvel send`): every
// change happens under an exclusive lock on `jobs.lock`, and each line goes
// out in one write to a file opened for appending.
//
// A read, an append or the keeping of a job's bytes that cannot go on
// answers with the one error value: cannot_open or not_regular for a file
// of the log that cannot be used, too_large for a log past the bound,
// write_failed for the system refusing a folder, a lock or a write, and
// bad_value once the log has given its last job number.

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
};

struct LogReading {
  std::vector<JobRecord> jobs;       // in the order logged
  std::vector<std::string> notices;  // one per damaged line skipped
  // The highest job number in the log, a damaged line's included, so that
  // no number is ever given twice.
  int highest_number = 0;
};

// A log larger than this is not read: a file that big is no job log.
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

class JobLog {
 public:
  explicit JobLog(std::filesystem::path folder, KeepLimits limits = {});

  // $XDG_STATE_HOME/karvel, or ~/.local/state/karvel.
  static std::filesystem::path default_folder();

  const std::filesystem::path& folder() const { return folder_; }

  // Numbers the job, keeps its bytes, appends its line and drops the
  // oldest kept bytes past the bounds. Returns the record as logged, or
  // why the log cannot be written.
  Result<JobRecord> append(JobRecord record, std::string_view bytes);
  // The same for bytes written as the job went out; they are kept only if
  // the writer took the whole job.
  Result<JobRecord> append(JobRecord record, KeptBytesWriter& kept);

  // Every readable record; a damaged line is skipped with a notice. No log
  // yet reads as an empty one. A log that is not a regular file is not
  // read (a FIFO would block, a device would never end), nor one larger
  // than the bound: the error says so, its message ending "; not read".
  Result<LogReading> read() const;

  // The kept bytes of job `id`; nullopt once they were dropped.
  std::optional<std::string> kept_bytes(int id) const;
  bool has_kept_bytes(int id) const;

 private:
  std::filesystem::path log_path() const { return folder_ / "jobs.log"; }
  friend class KeptBytesWriter;
  std::filesystem::path bytes_path(int id) const;
  void prune() const;

  std::filesystem::path folder_;
  KeepLimits limits_;
};

}  // namespace karvel::joblog
