#include "joblog/job_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <thread>
#include <unordered_map>
#include <utility>

#include "posix/file_descriptor.h"

namespace karvel::joblog {

namespace fs = std::filesystem;

namespace {

// "job log: cannot WHAT PATH: REASON".
Error log_failure(ErrorKind kind, const std::string& what, const fs::path& path, int error) {
  return Error{kind, "job log: cannot " + what + " " + path.string() + ": " + std::strerror(error)};
}

using Descriptor = posix::FileDescriptor;

// Opens a file of the log without ever blocking: a FIFO or a device put
// under the log's name would hold the process (and the lock with it), or
// feed it without end. Anything but a regular file is refused. An invalid
// descriptor when the file does not exist and is not to be made.
Result<Descriptor> open_regular(const fs::path& path, int flags) {
  Descriptor file(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
  if (!file.valid()) {
    if (errno == ENOENT && (flags & O_CREAT) == 0) return Descriptor();
    return log_failure(ErrorKind::cannot_open, "open", path, errno);
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return Error{ErrorKind::not_regular, "job log: " + path.string() + " is not a regular file"};
  }
  return file;
}

// "2 s", "250 ms".
std::string duration_text(std::chrono::milliseconds wait) {
  const auto ms = wait.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// The log's lock file, locked for as long as the descriptor is open. A
// process that holds it and never lets go (one stopped, one hung on a
// dead file system) costs a change at most `wait`, never the job.
Result<Descriptor> lock_exclusively(const fs::path& path, std::chrono::milliseconds wait) {
  Result<Descriptor> opened = open_regular(path, O_RDWR | O_CREAT);
  if (!opened) return opened;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::chrono::milliseconds pause{1};
  while (::flock(opened->get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return log_failure(ErrorKind::write_failed, "lock", path, errno);
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      return Error{ErrorKind::write_failed, "job log: cannot lock " + path.string() +
                                                ": another process has held it for over " + duration_text(wait)};
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds{50});
  }
  return opened;
}

Result<void> write_all(int fd, std::string_view bytes, const fs::path& path) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return log_failure(ErrorKind::write_failed, "write", path, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// The job number a kept-bytes file belongs to, or 0.
int kept_id(const fs::path& file) {
  if (file.extension() != ".job") return 0;
  const std::string stem = file.stem().string();
  if (stem.empty() || stem.size() > 9 || !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  return std::stoi(stem);
}

// The highest `"job":N` in a damaged line (two records glued together, a
// record cut short), so that its number is not given again. A number out of
// range was never given, and is passed over.
int highest_number_in(std::string_view line) {
  constexpr std::string_view key = "\"job\":";
  int highest = 0;
  for (std::size_t at = line.find(key); at != std::string_view::npos; at = line.find(key, at + 1)) {
    std::size_t pos = at + key.size();
    while (pos < line.size() && line[pos] == ' ') ++pos;
    std::uint64_t n = 0;
    for (; pos < line.size() && line[pos] >= '0' && line[pos] <= '9' && n <= largest_job_number; ++pos) {
      n = n * 10 + static_cast<std::uint64_t>(line[pos] - '0');
    }
    if (n <= largest_job_number) highest = std::max(highest, static_cast<int>(n));
  }
  return highest;
}

}  // namespace

JobLog::JobLog(fs::path folder, KeepLimits limits) : folder_(std::move(folder)), limits_(limits) {}

fs::path JobLog::default_folder() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') return fs::path(state) / "karvel";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / ".local" / "state" / "karvel";
}

fs::path JobLog::bytes_path(int id) const { return folder_ / "jobs" / (std::to_string(id) + ".job"); }

Result<KeptBytesWriter> KeptBytesWriter::open(const JobLog& log, std::uint64_t job_size) {
  KeptBytesWriter writer(job_size);
  const KeepLimits& limits = log.limits_;
  if (job_size > limits.bytes || job_size > limits.largest_job || limits.jobs == 0) return writer;
  const fs::path jobs = log.folder_ / "jobs";
  std::error_code error;
  fs::create_directories(jobs, error);
  if (error) return log_failure(ErrorKind::write_failed, "create", jobs, error.value());
#ifdef O_TMPFILE
  writer.file_ = posix::FileDescriptor(::open(jobs.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
#endif
  if (!writer.file_.valid()) {
    std::string name = (jobs / ".pending-XXXXXX").string();
    writer.file_ = posix::FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
    if (!writer.file_.valid()) return log_failure(ErrorKind::write_failed, "create a file in", jobs, errno);
    writer.named_ = name;
  }
  return writer;
}

KeptBytesWriter::KeptBytesWriter(KeptBytesWriter&& other) noexcept
    : file_(std::move(other.file_)),
      named_(std::exchange(other.named_, {})),
      expected_(other.expected_),
      written_(other.written_) {}

KeptBytesWriter::~KeptBytesWriter() {
  std::error_code error;
  if (!named_.empty()) fs::remove(named_, error);
}

Result<void> KeptBytesWriter::write(std::string_view bytes) {
  written_ += bytes.size();
  if (!file_.valid()) return {};
  Result<void> written = write_all(file_.get(), bytes, named_.empty() ? fs::path("kept job bytes") : named_);
  if (!written) file_ = posix::FileDescriptor();
  return written;
}

Result<void> KeptBytesWriter::keep_as(const fs::path& path) {
  if (!file_.valid() || written_ != expected_) return {};  // nothing to keep
  if (!named_.empty()) {
    if (::rename(named_.c_str(), path.c_str()) != 0) {
      return log_failure(ErrorKind::write_failed, "keep the bytes as", path, errno);
    }
    named_.clear();
    return {};
  }
  // An unnamed file is linked in through /proc, or directly where the
  // process may.
  const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return {};
#ifdef AT_EMPTY_PATH
  if (::linkat(file_.get(), "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return {};
#endif
  return log_failure(ErrorKind::write_failed, "keep the bytes as", path, errno);
}

namespace {

// The highest number in the last bytes of a log file: the latest lines hold
// the latest numbers, whatever else the file holds.
int highest_number_near_end(const fs::path& path) {
  constexpr std::uint64_t tail = 64 * 1024;
  const Result<Descriptor> opened = open_regular(path, O_RDONLY);
  if (!opened || !opened->valid()) return 0;
  struct stat status {};
  if (::fstat(opened->get(), &status) != 0) return 0;
  const auto size = static_cast<std::uint64_t>(status.st_size);
  const std::uint64_t from = size > tail ? size - tail : 0;
  std::string text(static_cast<std::size_t>(size - from), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::pread(opened->get(), text.data() + got, text.size() - got, static_cast<off_t>(from + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  return highest_number_in(text);
}

// The highest `"job":N` anywhere in a log file no larger than the bound,
// read a piece at a time; each piece starts a little before the last one
// ended, so that no number is cut in two.
int highest_number_in_file(int file) {
  struct stat status {};
  if (::fstat(file, &status) != 0 || static_cast<std::uint64_t>(status.st_size) > largest_log_bytes) return 0;
  constexpr std::size_t overlap = 32;  // longer than "job": and nine digits
  std::string buffer(256 * 1024, '\0');
  int highest = 0;
  std::uint64_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(file, buffer.data(), buffer.size(), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    highest = std::max(highest, highest_number_in(std::string_view(buffer.data(), static_cast<std::size_t>(n))));
    if (static_cast<std::size_t>(n) < buffer.size()) break;  // its end
    at += static_cast<std::uint64_t>(n) - overlap;
  }
  return highest;
}

// Hands `file`'s lines to `take` as they are read, from byte `from` to its
// end as it is now and never past the bound: a file that grows meanwhile
// costs no more. A last line without its line break is handed too. Returns
// the byte after the last one read.
std::uint64_t for_each_line(int file, std::uint64_t from, const std::function<void(std::string_view)>& take) {
  std::string pending;
  char buffer[64 * 1024];
  std::uint64_t at = from;
  while (at - from <= largest_log_bytes) {
    const ssize_t n = ::pread(file, buffer, sizeof buffer, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    at += static_cast<std::uint64_t>(n);
    std::string_view piece(buffer, static_cast<std::size_t>(n));
    for (std::size_t end = piece.find('\n'); end != std::string_view::npos; end = piece.find('\n')) {
      if (pending.empty()) {
        take(piece.substr(0, end));
      } else {
        pending.append(piece.substr(0, end));
        take(pending);
        pending.clear();
      }
      piece.remove_prefix(end + 1);
    }
    pending.append(piece);
  }
  if (!pending.empty()) take(pending);
  return at;
}

// The last number given, as `jobs.number` holds it; -1 when it holds none
// (no counter yet, or one a crash cut short).
int saved_number(const fs::path& path) {
  const Result<Descriptor> opened = open_regular(path, O_RDONLY);
  if (!opened || !opened->valid()) return -1;
  char text[16] = {};
  const ssize_t n = ::pread(opened->get(), text, sizeof text - 1, 0);
  if (n <= 0) return -1;
  int number = 0;
  int digits = 0;
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) number = number * 10 + (text[i] - '0');
  return digits > 0 && digits <= 9 && text[digits] == '\n' ? number : -1;
}

// Whether the process that started job `id` still holds its lock.
bool sender_alive(const fs::path& lock) {
  Descriptor file(::open(lock.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (!file.valid()) return false;
  int locked = 0;
  while ((locked = ::flock(file.get(), LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
  }
  return locked != 0 && errno == EWOULDBLOCK;
}

}  // namespace

fs::path JobLog::sending_path(int id) const { return folder_ / "jobs" / (std::to_string(id) + ".sending"); }

Result<int> JobLog::next_number() const {
  const fs::path counter = folder_ / "jobs.number";
  int highest = saved_number(counter);
  if (highest < 0) {
    // A log kept before the counter: its highest number, read once, a
    // piece at a time. Only a file within the rotation's bound is read
    // whole, so that the lock is never held long: a larger one is moved
    // aside by this very change, and its end holds its latest numbers. A
    // rotated file that cannot be read holds none.
    highest = 0;
    for (const fs::path& path : {rotated_path(), log_path()}) {
      const Result<Descriptor> opened = open_regular(path, O_RDONLY);
      if (!opened && path == log_path()) return opened.error();
      if (!opened || !opened->valid()) continue;
      struct stat status {};
      if (::fstat(opened->get(), &status) != 0 || static_cast<std::uint64_t>(status.st_size) > limits_.log_bytes) continue;
      highest = std::max(highest, highest_number_in_file(opened->get()));
    }
  }
  // A writer that keeps no counter may have logged since.
  highest = std::max({highest, highest_number_near_end(log_path()), highest_number_near_end(rotated_path())});
  if (highest >= largest_job_number) {
    return Error{ErrorKind::bad_value, "job log: " + log_path().string() + " has reached the last job number"};
  }
  const int next = highest + 1;
  const Result<Descriptor> saved = open_regular(counter, O_RDWR | O_CREAT);
  if (!saved) return saved.error();
  const std::string text = std::to_string(next) + '\n';
  if (::pwrite(saved->get(), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) ||
      ::ftruncate(saved->get(), static_cast<off_t>(text.size())) != 0) {
    return log_failure(ErrorKind::write_failed, "write", counter, errno);
  }
  return next;
}

Result<void> JobLog::write_line(const JobRecord& record) const {
  Result<Descriptor> log = open_regular(log_path(), O_RDWR | O_APPEND | O_CREAT);
  if (!log) return log.error();
  struct stat status {};
  if (::fstat(log->get(), &status) == 0 && status.st_size > 0 &&
      static_cast<std::uint64_t>(status.st_size) >= limits_.log_bytes) {
    // Full: its lines move to the rotated file, and the numbering goes on
    // in a fresh log.
    if (::rename(log_path().c_str(), rotated_path().c_str()) != 0) {
      return log_failure(ErrorKind::write_failed, "rotate", log_path(), errno);
    }
    log = open_regular(log_path(), O_RDWR | O_APPEND | O_CREAT);
    if (!log) return log.error();
    status = {};
    ::fstat(log->get(), &status);
  }
  // A line cut short by a crash, or by a writer that takes no lock, must
  // not swallow this one.
  std::string line;
  char last = '\n';
  if (status.st_size > 0 && ::pread(log->get(), &last, 1, status.st_size - 1) == 1 && last != '\n') line += '\n';
  line += to_json_line(record) + '\n';
  return write_all(log->get(), line, log_path());
}

Result<Descriptor> JobLog::lock_for_change() const {
  std::error_code error;
  fs::create_directories(folder_ / "jobs", error);
  if (error) return log_failure(ErrorKind::write_failed, "create", folder_ / "jobs", error.value());
  return lock_exclusively(folder_ / "jobs.lock", limits_.lock_wait);
}

Result<void> JobLog::number(JobRecord& record) const {
  const Result<int> next = next_number();
  if (!next) return next.error();
  record.id = *next;
  if (record.time.empty()) record.time = utc_now();
  return {};
}

Result<OpenJob> JobLog::start(JobRecord record) {
  const Result<Descriptor> lock = lock_for_change();
  if (!lock) return lock.error();
  if (Result<void> numbered = number(record); !numbered) return numbered.error();
  std::error_code error;
  record.state = JobState::on_its_way;
  record.complete = false;
  record.outcome.reset();

  // The sender's lock is taken before the line is out, so that no reader
  // ever finds the line without it.
  OpenJob job;
  job.lock_path_ = sending_path(record.id);
  job.lock_ = Descriptor(
      ::open(job.lock_path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0600));
  if (!job.lock_.valid()) return log_failure(ErrorKind::write_failed, "create", job.lock_path_, errno);
  if (::flock(job.lock_.get(), LOCK_EX | LOCK_NB) != 0) {
    const int failure = errno;
    fs::remove(job.lock_path_, error);
    return log_failure(ErrorKind::write_failed, "lock", job.lock_path_, failure);
  }
  // For whoever looks: the process sending the job.
  const std::string pid = std::to_string(::getpid()) + '\n';
  [[maybe_unused]] const ssize_t ignored = ::write(job.lock_.get(), pid.data(), pid.size());
  if (Result<void> written = write_line(record); !written) {
    fs::remove(job.lock_path_, error);
    return written.error();
  }
  job.record_ = std::move(record);
  return job;
}

Result<JobRecord> JobLog::finish(OpenJob& job, JobRecord end, std::string_view bytes) {
  Result<KeptBytesWriter> kept = KeptBytesWriter::open(*this, bytes.size());
  if (!kept) return kept.error();
  if (Result<void> written = kept->write(bytes); !written) return written.error();
  return finish(job, std::move(end), *kept);
}

Result<JobRecord> JobLog::finish(OpenJob& job, JobRecord end, KeptBytesWriter& kept) {
  if (!job.open()) return append(std::move(end), kept);
  return end_line(job, std::move(end), &kept);
}

Result<JobRecord> JobLog::finish(OpenJob& job, JobRecord end) {
  if (!job.open()) {
    KeptBytesWriter nothing(0);  // keeps nothing: it has no file
    return append(std::move(end), nothing);
  }
  return end_line(job, std::move(end), nullptr);
}

Result<JobRecord> JobLog::end_line(OpenJob& job, JobRecord end, KeptBytesWriter* kept) {
  const Result<Descriptor> lock = lock_for_change();
  if (!lock) return lock.error();
  std::error_code error;
  end.id = job.record_.id;
  end.time = job.record_.time;
  if (end.state == JobState::on_its_way) end.state = JobState::ended;
  if (end.state != JobState::ended) end.complete = false;
  end.outcome = ended_as(end);
  if (kept) {
    fs::remove(bytes_path(end.id), error);
    if (Result<void> kept_now = kept->keep_as(bytes_path(end.id)); !kept_now) return kept_now.error();
  }
  if (Result<void> written = write_line(end); !written) return written.error();
  // The line is out before the lock goes: a reader that finds the lock free
  // finds the line.
  fs::remove(job.lock_path_, error);
  job.lock_ = Descriptor();
  prune();
  return end;
}

Result<void> JobLog::settle(const JobRecord& record) {
  OpenJob job;
  job.record_ = record;
  job.lock_path_ = sending_path(record.id);
  JobRecord end = record;
  end.state = JobState::interrupted;
  Result<JobRecord> written = end_line(job, std::move(end), nullptr);
  if (!written) return written.error();
  return {};
}

Result<JobRecord> JobLog::append(JobRecord record, std::string_view bytes) {
  Result<KeptBytesWriter> kept = KeptBytesWriter::open(*this, bytes.size());
  if (!kept) return kept.error();
  if (Result<void> written = kept->write(bytes); !written) return written.error();
  return append(std::move(record), *kept);
}

Result<JobRecord> JobLog::append(JobRecord record, KeptBytesWriter& kept) {
  const Result<Descriptor> lock = lock_for_change();
  if (!lock) return lock.error();
  if (Result<void> numbered = number(record); !numbered) return numbered.error();
  std::error_code error;
  if (record.state == JobState::on_its_way) record.state = JobState::ended;
  record.outcome = ended_as(record);

  // Bytes left behind by a job whose line was lost would stand for this one.
  fs::remove(bytes_path(record.id), error);
  if (Result<void> kept_now = kept.keep_as(bytes_path(record.id)); !kept_now) return kept_now.error();
  if (Result<void> written = write_line(record); !written) return written.error();
  prune();
  return record;
}

// Oldest first, until both bounds hold. A sender's lock left by a process
// that ended stays until its job is settled: it is how the job is found.
void JobLog::prune() const {
  std::map<int, std::pair<fs::path, std::uint64_t>> kept;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_ / "jobs", error)) {
    if (int id = kept_id(entry.path()); id > 0) kept[id] = {entry.path(), entry.file_size(error)};
  }
  std::uint64_t total = 0;
  for (const auto& [id, file] : kept) total += file.second;
  for (auto it = kept.begin(); it != kept.end() && (kept.size() > limits_.jobs || total > limits_.bytes);) {
    fs::remove(it->second.first, error);
    total -= it->second.second;
    it = kept.erase(it);
  }
}

std::vector<JobRecord> JobLog::left_on_its_way() const {
  std::vector<fs::path> left;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_ / "jobs", error)) {
    if (entry.path().extension() == ".sending" && !sender_alive(entry.path())) left.push_back(entry.path());
  }
  if (left.empty()) return {};
  const Result<LogReading> reading = read();
  if (!reading) return {};
  std::vector<JobRecord> jobs;
  for (const JobRecord& job : reading->jobs) {
    if (std::find(reading->left_on_its_way.begin(), reading->left_on_its_way.end(), job.id) !=
        reading->left_on_its_way.end()) {
      jobs.push_back(job);
    }
  }
  // A lock whose job ended (or is in no file read) stands for nothing.
  for (const fs::path& lock : left) {
    const int id = std::atoi(lock.stem().c_str());
    if (std::none_of(jobs.begin(), jobs.end(), [id](const JobRecord& job) { return job.id == id; })) {
      fs::remove(lock, error);
    }
  }
  return jobs;
}

Result<LogReading> JobLog::read() const {
  // The log before the rotated file: a rotation in between reads lines
  // twice, never none.
  const Result<Descriptor> current = open_regular(log_path(), O_RDONLY);
  if (!current) return Error{current.error().kind, current.error().message + "; not read"};
  const Result<Descriptor> rotated = open_regular(rotated_path(), O_RDONLY);
  auto too_large = [](const fs::path& path) {
    return "job log: " + path.string() + " is larger than " + std::to_string(largest_log_bytes >> 20) + " MiB; not read";
  };
  auto size_of = [](int file) -> std::optional<std::uint64_t> {
    struct stat status {};
    if (::fstat(file, &status) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
  };
  if (current->valid()) {
    const std::optional<std::uint64_t> size = size_of(current->get());
    if (!size || *size > largest_log_bytes) return Error{ErrorKind::too_large, too_large(log_path())};
  }

  LogReading reading;
  std::unordered_map<int, std::size_t> index;  // job number → place in reading.jobs
  auto reader = [&reading, &index](std::string prefix) {
    return [&reading, &index, prefix = std::move(prefix), number = std::size_t{0}](std::string_view line) mutable {
      ++number;
      if (line.empty()) return;
      std::optional<JobRecord> record = parse_json_line(line);
      if (!record) {
        reading.highest_number = std::max(reading.highest_number, highest_number_in(line));
        reading.notices.push_back(prefix + " line " + std::to_string(number) + " is damaged; skipped");
        return;
      }
      reading.highest_number = std::max(reading.highest_number, record->id);
      // A job's later line (its end) stands for it, in the place it started.
      if (auto found = index.find(record->id); found != index.end()) {
        reading.jobs[found->second] = std::move(*record);
      } else {
        index.emplace(record->id, reading.jobs.size());
        reading.jobs.push_back(std::move(*record));
      }
    };
  };
  if (!rotated) {
    reading.notices.push_back(rotated.error().message + "; not read");
  } else if (rotated->valid()) {
    const std::optional<std::uint64_t> size = size_of(rotated->get());
    if (!size || *size > largest_log_bytes) {
      reading.notices.push_back(too_large(rotated_path()));
    } else {
      for_each_line(rotated->get(), 0, reader("rotated job log"));
    }
  }
  if (!current->valid()) return reading;  // nothing logged yet
  auto read_current = reader("job log");
  const std::uint64_t read_to = for_each_line(current->get(), 0, read_current);

  // A job on its way whose sender no longer holds its lock has ended: its
  // end, if it wrote one, was out before the lock went.
  auto gone = [this, &reading] {
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < reading.jobs.size(); ++i) {
      if (reading.jobs[i].state == JobState::on_its_way && !sender_alive(sending_path(reading.jobs[i].id))) {
        places.push_back(i);
      }
    }
    return places;
  };
  if (gone().empty()) return reading;
  for_each_line(current->get(), read_to, read_current);
  struct stat before {};
  struct stat now {};
  if (::fstat(current->get(), &before) == 0 && ::stat(log_path().c_str(), &now) == 0 &&
      (before.st_ino != now.st_ino || before.st_dev != now.st_dev)) {
    // Rotated meanwhile: the end may be in the fresh log.
    if (const Result<Descriptor> fresh = open_regular(log_path(), O_RDONLY); fresh && fresh->valid()) {
      for_each_line(fresh->get(), 0, reader("job log"));
    }
  }
  for (std::size_t place : gone()) {
    JobRecord& job = reading.jobs[place];
    job.state = JobState::interrupted;
    job.outcome = JobOutcome::interrupted;
    job.reason = "the process sending it ended before its outcome was known; it may have printed";
    reading.left_on_its_way.push_back(job.id);
  }
  return reading;
}

std::optional<std::string> JobLog::kept_bytes(int id) const {
  if (!has_kept_bytes(id)) return std::nullopt;
  std::ifstream in(bytes_path(id), std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool JobLog::has_kept_bytes(int id) const {
  std::error_code error;
  return id > 0 && fs::is_regular_file(bytes_path(id), error);
}

}  // namespace karvel::joblog
