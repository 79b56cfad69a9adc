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

#include "posix/file_descriptor.h"

namespace karvel::joblog {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& path, int error) {
  throw JobLogError("job log: cannot " + what + " " + path.string() + ": " + std::strerror(error));
}

using Descriptor = posix::FileDescriptor;

// Opens a file of the log without ever blocking: a FIFO or a device put
// under the log's name would hold the process (and the lock with it), or
// feed it without end. Anything but a regular file is refused. An invalid
// descriptor with `error` 0 when the file does not exist.
struct Opened {
  Descriptor file;
  std::string error;
};

Opened open_regular(const fs::path& path, int flags) {
  Opened opened;
  opened.file = Descriptor(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
  if (!opened.file.valid()) {
    if (errno != ENOENT || (flags & O_CREAT) != 0) {
      opened.error = "job log: cannot open " + path.string() + ": " + std::strerror(errno);
    }
    return opened;
  }
  struct stat status {};
  if (::fstat(opened.file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    opened.file = Descriptor();
    opened.error = "job log: " + path.string() + " is not a regular file";
  }
  return opened;
}

// Holds the log's lock file for as long as it lives.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(const fs::path& path) {
    Opened opened = open_regular(path, O_RDWR | O_CREAT);
    if (!opened.file.valid()) throw JobLogError(opened.error);
    file_ = std::move(opened.file);
    while (::flock(file_.get(), LOCK_EX) != 0) {
      if (errno != EINTR) fail("lock", path, errno);
    }
  }

 private:
  Descriptor file_;
};

void write_all(int fd, std::string_view bytes, const fs::path& path) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("write", path, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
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

KeptBytesWriter::KeptBytesWriter(const JobLog& log, std::uint64_t job_size) : expected_(job_size) {
  const KeepLimits& limits = log.limits_;
  if (job_size > limits.bytes || job_size > limits.largest_job || limits.jobs == 0) return;
  const fs::path jobs = log.folder_ / "jobs";
  std::error_code error;
  fs::create_directories(jobs, error);
  if (error) fail("create", jobs, error.value());
#ifdef O_TMPFILE
  file_ = posix::FileDescriptor(::open(jobs.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
#endif
  if (!file_.valid()) {
    std::string name = (jobs / ".pending-XXXXXX").string();
    file_ = posix::FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
    if (!file_.valid()) fail("create a file in", jobs, errno);
    named_ = name;
  }
}

KeptBytesWriter::~KeptBytesWriter() {
  std::error_code error;
  if (!named_.empty()) fs::remove(named_, error);
}

void KeptBytesWriter::write(std::string_view bytes) {
  written_ += bytes.size();
  if (file_.valid()) write_all(file_.get(), bytes, named_.empty() ? fs::path("kept job bytes") : named_);
}

bool KeptBytesWriter::keep_as(const fs::path& path) {
  if (!file_.valid() || written_ != expected_) return true;  // nothing to keep
  if (!named_.empty()) {
    if (::rename(named_.c_str(), path.c_str()) != 0) return false;
    named_.clear();
    return true;
  }
  // An unnamed file is linked in through /proc, or directly where the
  // process may.
  const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
#ifdef AT_EMPTY_PATH
  if (::linkat(file_.get(), "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
#endif
  return false;
}

JobRecord JobLog::append(JobRecord record, std::string_view bytes) {
  KeptBytesWriter kept(*this, bytes.size());
  kept.write(bytes);
  return append(std::move(record), kept);
}

JobRecord JobLog::append(JobRecord record, KeptBytesWriter& kept) {
  std::error_code error;
  fs::create_directories(folder_ / "jobs", error);
  if (error) fail("create", folder_ / "jobs", error.value());
  ExclusiveLock lock(folder_ / "jobs.lock");

  // The next number follows the highest in the log, a damaged line's too.
  const LogReading reading = read();
  if (reading.unreadable) throw JobLogError(reading.notices.back());
  if (reading.highest_number >= largest_job_number) {
    throw JobLogError("job log: " + log_path().string() + " has reached the last job number");
  }
  record.id = reading.highest_number + 1;
  if (record.time.empty()) record.time = utc_now();

  // Bytes left behind by a job whose line was lost would stand for this one.
  fs::remove(bytes_path(record.id), error);
  if (!kept.keep_as(bytes_path(record.id))) fail("keep the bytes as", bytes_path(record.id), errno);
  Opened opened = open_regular(log_path(), O_RDWR | O_APPEND | O_CREAT);
  if (!opened.file.valid()) throw JobLogError(opened.error);
  const Descriptor log = std::move(opened.file);
  // A line cut short by a crash, or by a writer that takes no lock, must
  // not swallow this one.
  std::string line;
  struct stat status {};
  char last = '\n';
  if (::fstat(log.get(), &status) == 0 && status.st_size > 0 && ::pread(log.get(), &last, 1, status.st_size - 1) == 1 &&
      last != '\n') {
    line += '\n';
  }
  line += to_json_line(record) + '\n';
  write_all(log.get(), line, log_path());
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

LogReading JobLog::read() const {
  LogReading reading;
  Opened opened = open_regular(log_path(), O_RDONLY);
  if (!opened.file.valid()) {
    if (!opened.error.empty()) {
      reading.notices.push_back(opened.error + "; not read");
      reading.unreadable = true;
    }
    return reading;
  }
  struct stat status {};
  if (::fstat(opened.file.get(), &status) != 0 || static_cast<std::uint64_t>(status.st_size) > largest_log_bytes) {
    reading.notices.push_back("job log: " + log_path().string() + " is larger than " +
                              std::to_string(largest_log_bytes >> 20) + " MiB; not read");
    reading.unreadable = true;
    return reading;
  }
  // Read to its end as it is now, never past the bound, whatever grows it meanwhile.
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(opened.file.get(), buffer, sizeof buffer);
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
