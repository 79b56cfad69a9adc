#include "joblog/job_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

namespace karvel::joblog {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& path, int error) {
  throw JobLogError("job log: cannot " + what + " " + path.string() + ": " + std::strerror(error));
}

// A descriptor closed on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Holds the log's lock file for as long as it lives.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(const fs::path& path) : file_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (file_.get() < 0) fail("open", path, errno);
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

}  // namespace

JobLog::JobLog(fs::path folder, KeepLimits limits) : folder_(std::move(folder)), limits_(limits) {}

fs::path JobLog::default_folder() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') return fs::path(state) / "karvel";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / ".local" / "state" / "karvel";
}

fs::path JobLog::bytes_path(int id) const { return folder_ / "jobs" / (std::to_string(id) + ".job"); }

JobRecord JobLog::append(JobRecord record, std::string_view bytes) {
  std::error_code error;
  fs::create_directories(folder_ / "jobs", error);
  if (error) fail("create", folder_ / "jobs", error.value());
  ExclusiveLock lock(folder_ / "jobs.lock");

  // The next number follows the highest logged, damaged lines aside.
  const LogReading reading = read();
  int last = 0;
  for (const JobRecord& job : reading.jobs) last = std::max(last, job.id);
  record.id = last + 1;
  if (record.time.empty()) record.time = utc_now();

  keep(record.id, bytes);
  Descriptor log(::open(log_path().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
  if (log.get() < 0) fail("open", log_path(), errno);
  // A line cut short by a crash must not swallow this one.
  std::string line;
  if (const auto size = fs::file_size(log_path(), error); !error && size > 0) {
    std::ifstream in(log_path(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(size) - 1);
    if (in.get() != '\n') line += '\n';
  }
  line += to_json_line(record) + '\n';
  write_all(log.get(), line, log_path());
  prune();
  return record;
}

void JobLog::keep(int id, std::string_view bytes) const {
  if (bytes.size() > limits_.bytes || limits_.jobs == 0) return;
  const fs::path path = bytes_path(id);
  const fs::path part = path.string() + ".part";
  {
    Descriptor file(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (file.get() < 0) fail("open", part, errno);
    write_all(file.get(), bytes, part);
  }
  std::error_code error;
  fs::rename(part, path, error);
  if (error) fail("rename", part, error.value());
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
  std::ifstream in(log_path(), std::ios::binary);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty()) continue;
    if (std::optional<JobRecord> record = parse_json_line(line)) {
      reading.jobs.push_back(std::move(*record));
    } else {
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
