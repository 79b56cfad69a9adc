#pragma once
// The folder `karvel serve` keeps its jobs in, held open for the server's
// life. Every file is made relative to the folder's descriptor, exclusively
// and never through a symbolic link, so a link planted in the folder cannot
// send a job's bytes elsewhere. `jobs.log` stays open and locked: a second
// server on the same folder is refused, so job numbers are never shared.

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "error/result.h"
#include "posix/file_descriptor.h"


namespace karvel::serve {

// The highest job number: the HTTP interface reaches jobs by numbers of at
// most nine digits, so none is given past it.
inline constexpr unsigned largest_job_number = 999'999'999;

class JobFolder {
 public:
  // Opens the folder and its log; fails when the folder is not a folder,
  // the log is not a regular file, another server holds it, or its jobs
  // have used every number.
  Result<void> open(const std::string& path);

  const std::string& path() const { return path_; }
  std::string path_of(std::string_view name) const {
    return path_ + (path_.empty() || path_.back() != '/' ? "/" : "") + std::string(name);
  }

  // A new file `name` in the folder, which must not exist yet; an invalid
  // descriptor and errno when it cannot be made.
  posix::FileDescriptor create(std::string_view name) const;
  // A file of the folder opened for reading, never through a link and only
  // when it is a regular file; an invalid descriptor otherwise.
  posix::FileDescriptor open_existing(std::string_view name) const;
  // A nameless scratch file in the folder, gone once closed.
  posix::FileDescriptor scratch_file() const;
  // Removes a file this server made, when what it held is incomplete.
  void remove(std::string_view name) const;

  // The next job number and its `job-N.prn`, made exclusively: a number
  // whose file already exists (a job of an earlier run, a planted file) or
  // that the log names is passed over. The number is 0 once every number
  // is used; `file` is the Error that says why there is no file. A job
  // with a number keeps it even when its file could not be made. The job
  // is in progress until `job_done`.
  struct NewJob {
    unsigned number = 0;
    Result<posix::FileDescriptor> file;
  };
  NewJob new_job();
  void job_done(unsigned number);
  // Whether job `number` is still arriving in this run.
  bool in_progress(unsigned number) const;

  // Appends one line to `jobs.log` whole or not at all; an error of kind
  // write_failed says why not. A line left unfinished by someone else is
  // ended first.
  Result<void> append_log(std::string_view line);

 private:
  std::uint64_t first_free_number() const;

  std::string path_;
  posix::FileDescriptor folder_;
  posix::FileDescriptor log_;
  mutable std::mutex mutex_;  // numbers and log lines, taken by the connection threads
  std::uint64_t next_ = 1;
  std::set<unsigned> in_progress_;
};

}  // namespace karvel::serve
