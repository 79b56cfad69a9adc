#include "serve/job_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "serve/job_files.h"

namespace karvel::serve {
namespace {

constexpr int new_file_flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// The number a job file or a log line's job file names; 0 for any other name.
std::uint64_t job_number(std::string_view name) { return job_number_of(name).value_or(0); }

std::string error_text(int error) { return std::strerror(error); }

}  // namespace

Result<void> JobFolder::open(const std::string& path) {
  path_ = path;
  folder_ = posix::FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder_.valid()) return Error{ErrorKind::not_regular, "--out: '" + path + "' is not a directory"};
  // Not O_EXCL: the log goes on from earlier runs. O_NONBLOCK so that a FIFO
  // planted under its name cannot hold the server up before it is refused.
  log_ = posix::FileDescriptor(
      ::openat(folder_.get(), job_log_name, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
  if (!log_.valid()) {
    const int error = errno;
    if (error == ELOOP) return Error{ErrorKind::not_regular, path_of(job_log_name) + " is a symbolic link: not written through"};
    return Error{ErrorKind::cannot_open, "cannot open " + path_of(job_log_name) + ": " + error_text(error)};
  }
  struct stat status {};
  if (::fstat(log_.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return Error{ErrorKind::not_regular, path_of(job_log_name) + " is not a regular file"};
  }
  if (::flock(log_.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return Error{ErrorKind::cannot_open, "another karvel serve keeps its jobs in '" + path + "'"};
    return Error{ErrorKind::cannot_open, "cannot lock " + path_of(job_log_name) + ": " + error_text(errno)};
  }
  next_ = first_free_number();
  if (next_ > largest_job_number) {
    return Error{ErrorKind::cannot_open, "the jobs in '" + path + "' have used every job number up to " +
                                             std::to_string(largest_job_number) + ": give another folder"};
  }
  return {};
}

// Numbers go on after the jobs already in the folder and those its log
// names (whose files may have been removed since), so a restart never
// overwrites a job nor lists two under one number.
std::uint64_t JobFolder::first_free_number() const {
  std::uint64_t highest = 0;
  DIR* listing = ::fdopendir(::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (listing != nullptr) {
    while (const dirent* entry = ::readdir(listing)) highest = std::max<std::uint64_t>(highest, job_number(entry->d_name));
    ::closedir(listing);
  }
  // Each line's second field is its job's file: "...\tjob-N.prn\t...".
  // Read in blocks, one field at a time, whatever the log's size.
  const posix::FileDescriptor log(::openat(folder_.get(), job_log_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!log.valid()) return highest + 1;
  std::string field;
  int tabs = 0;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(log.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (c == '\n') {
        tabs = 0;
        field.clear();
      } else if (c == '\t') {
        if (++tabs == 2) highest = std::max<std::uint64_t>(highest, job_number(field));
      } else if (tabs == 1 && field.size() < 32) {
        field += c;
      }
    }
  }
  return highest + 1;
}

posix::FileDescriptor JobFolder::create(std::string_view name) const {
  return posix::FileDescriptor(::openat(folder_.get(), std::string(name).c_str(), new_file_flags, 0644));
}

posix::FileDescriptor JobFolder::open_existing(std::string_view name) const {
  // O_NONBLOCK: a FIFO planted under a job's name cannot hold a reader up.
  posix::FileDescriptor file(
      ::openat(folder_.get(), std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  return file;
}

posix::FileDescriptor JobFolder::scratch_file() const {
  return posix::FileDescriptor(::openat(folder_.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
}

void JobFolder::remove(std::string_view name) const { ::unlinkat(folder_.get(), std::string(name).c_str(), 0); }

JobFolder::NewJob JobFolder::new_job() {
  const std::lock_guard<std::mutex> lock(mutex_);
  for (;;) {
    if (next_ > largest_job_number) {
      return {0, Error{ErrorKind::cannot_open, "no job number is left in " + path_ + ": every one up to " +
                                                   std::to_string(largest_job_number) + " is used"}};
    }
    const auto number = static_cast<unsigned>(next_++);
    const std::string name = job_bytes_name(number);
    posix::FileDescriptor file = create(name);
    if (file.valid()) {
      in_progress_.insert(number);
      return {number, std::move(file)};
    }
    if (errno == EEXIST) continue;
    return {number, Error{ErrorKind::cannot_open, path_of(name) + ": " + error_text(errno)}};
  }
}

void JobFolder::job_done(unsigned number) {
  const std::lock_guard<std::mutex> lock(mutex_);
  in_progress_.erase(number);
}

bool JobFolder::in_progress(unsigned number) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return in_progress_.count(number) != 0;
}

Result<void> JobFolder::append_log(std::string_view line) {
  const std::lock_guard<std::mutex> lock(mutex_);
  auto failed = [this](const std::string& reason) {
    return Error{ErrorKind::write_failed, path_of(job_log_name) + ": " + reason};
  };
  struct stat status {};
  if (::fstat(log_.get(), &status) != 0) return failed(error_text(errno));
  std::string whole;
  char last = '\n';
  if (status.st_size > 0 && ::pread(log_.get(), &last, 1, status.st_size - 1) != 1) last = '\n';
  if (last != '\n') whole += '\n';
  whole += line;
  std::string_view rest = whole;
  while (!rest.empty()) {
    const ssize_t n = ::write(log_.get(), rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      // Half a line would glue the next one onto it: take the part back.
      if (rest.size() != whole.size() && ::ftruncate(log_.get(), status.st_size) != 0) {
        return failed(error_text(error) + ", and a part of the line is left in it");
      }
      return failed(error_text(error));
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace karvel::serve
