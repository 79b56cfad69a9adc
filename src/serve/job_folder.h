#pragma once
// The folder `karvel serve` keeps its jobs in, held open for the server's
// life. Every file is made relative to the folder's descriptor, exclusively
// and never through a symbolic link, so a link planted in the folder cannot
// send a job's bytes elsewhere. `jobs.log` stays open and locked: a second
// server on the same folder is refused, so job numbers are never shared.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "error/result.h"
#include "posix/file_descriptor.h"


namespace karvel::serve {

class JobFolder {
 public:
  // Opens the folder and its log; fails when the folder is not a folder,
  // the log is not a regular file, or another server holds it.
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
  // whose file already exists (a job of an earlier run, a planted file) is
  // passed over. `error` says why the file could not be made.
  struct NewJob {
    unsigned number = 0;
    posix::FileDescriptor file;
    std::string error;
  };
  NewJob new_job();

  // Appends one line to `jobs.log` whole or not at all; an error of kind
  // write_failed says why not. A line left unfinished by someone else is
  // ended first.
  Result<void> append_log(std::string_view line);

 private:
  unsigned first_free_number() const;

  std::string path_;
  posix::FileDescriptor folder_;
  posix::FileDescriptor log_;
  std::mutex mutex_;  // numbers and log lines, taken by the connection threads
  unsigned next_ = 1;
};

}  // namespace karvel::serve
