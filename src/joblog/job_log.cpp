#include "joblog/job_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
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

// The log's lock file, locked for as long as the descriptor is open.
Result<Descriptor> lock_exclusively(const fs::path& path) {
  Result<Descriptor> opened = open_regular(path, O_RDWR | O_CREAT);
  if (!opened) return opened;
  while (::flock(opened->get(), LOCK_EX) != 0) {
    if (errno != EINTR) return log_failure(ErrorKind::write_failed, "lock", path, errno);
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

Result<JobRecord> JobLog::append(JobRecord record, std::string_view bytes) {
  Result<KeptBytesWriter> kept = KeptBytesWriter::open(*this, bytes.size());
  if (!kept) return kept.error();
  if (Result<void> written = kept->write(bytes); !written) return written.error();
  return append(std::move(record), *kept);
}

Result<JobRecord> JobLog::append(JobRecord record, KeptBytesWriter& kept) {
  std::error_code error;
  fs::create_directories(folder_ / "jobs", error);
  if (error) return log_failure(ErrorKind::write_failed, "create", folder_ / "jobs", error.value());
  const Result<Descriptor> lock = lock_exclusively(folder_ / "jobs.lock");
  if (!lock) return lock.error();

  // The next number follows the highest in the log, a damaged line's too.
  const Result<LogReading> reading = read();
  if (!reading) return reading.error();
  if (reading->highest_number >= largest_job_number) {
    return Error{ErrorKind::bad_value, "job log: " + log_path().string() + " has reached the last job number"};
  }
  record.id = reading->highest_number + 1;
  if (record.time.empty()) record.time = utc_now();

  // Bytes left behind by a job whose line was lost would stand for this one.
  fs::remove(bytes_path(record.id), error);
  if (Result<void> kept_now = kept.keep_as(bytes_path(record.id)); !kept_now) return kept_now.error();
  const Result<Descriptor> log = open_regular(log_path(), O_RDWR | O_APPEND | O_CREAT);
  if (!log) return log.error();
  // A line cut short by a crash, or by a writer that takes no lock, must
  // not swallow this one.
  std::string line;
  struct stat status {};
  char last = '\n';
  if (::fstat(log->get(), &status) == 0 && status.st_size > 0 && ::pread(log->get(), &last, 1, status.st_size - 1) == 1 &&
      last != '\n') {
    line += '\n';
  }
  line += to_json_line(record) + '\n';
  if (Result<void> written = write_all(log->get(), line, log_path()); !written) return written.error();
  prune();
  return record;
}

// Oldest first, until both bounds hold.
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

Result<LogReading> JobLog::read() const {
  const Result<Descriptor> opened = open_regular(log_path(), O_RDONLY);
  if (!opened) return Error{opened.error().kind, opened.error().message + "; not read"};
  LogReading reading;
  if (!opened->valid()) return reading;  // nothing logged yet
  struct stat status {};
  if (::fstat(opened->get(), &status) != 0 || static_cast<std::uint64_t>(status.st_size) > largest_log_bytes) {
    return Error{ErrorKind::too_large, "job log: " + log_path().string() + " is larger than " +
                                           std::to_string(largest_log_bytes >> 20) + " MiB; not read"};
  }
  // Read to its end as it is now, never past the bound, whatever grows it meanwhile.
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(opened->get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > largest_log_bytes) break;
  }
  std::size_t number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    ++number;
    if (line.empty()) continue;
    if (std::optional<JobRecord> record = parse_json_line(line)) {
      reading.highest_number = std::max(reading.highest_number, record->id);
      reading.jobs.push_back(std::move(*record));
    } else {
      reading.highest_number = std::max(reading.highest_number, highest_number_in(line));
      reading.notices.push_back("job log line " + std::to_string(number) + " is damaged; skipped");
    }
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
