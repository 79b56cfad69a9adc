#include "cli/mapped_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <span>

#include "posix/file_descriptor.h"

namespace karvel::cli {
namespace {

// What fstat tells of a file; a file whose stamp moved has been written,
// cut or replaced in place.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  static FileStamp of(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
  }
  bool operator==(const FileStamp& other) const {
    auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    return device == other.device && inode == other.inode && size == other.size &&
           same(modified, other.modified) && same(changed, other.changed);
  }
};

// Every file mapped in this run, in slots the SIGBUS handler can read
// without locks: a slot is filled before its range is published. The file's
// descriptor and stamp stay for the check once the output is out, after its
// mapping is gone.
struct Range {
  std::atomic<const char*> begin{nullptr};  // of the file's bytes
  std::atomic<const char*> end{nullptr};
  std::string message;  // for a cut
  std::string path;
  posix::FileDescriptor file;
  FileStamp stamp;
};
constexpr std::size_t range_capacity = 64;
std::array<Range, range_capacity> ranges;
std::atomic<std::size_t> ranges_used{0};

void on_bus_error(int signal, siginfo_t* info, void*) {
  const char* address = static_cast<const char*>(info->si_addr);
  const std::size_t used = ranges_used.load();
  for (std::size_t k = 0; k < used; ++k) {
    const Range& range = ranges[k];
    if (address >= range.begin.load() && address < range.end.load()) {
      ssize_t ignored = ::write(STDERR_FILENO, range.message.data(), range.message.size());
      (void)ignored;
      ::_exit(1);
    }
  }
  // Not a mapped graphic: the signal's own ending, as if no handler were set.
  ::signal(signal, SIG_DFL);
}

void install_bus_handler() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, nullptr) == 0;
  }();
  (void)installed;
}

// One mapping: writable anonymous pages for the room, the file's pages right
// behind them, so that room and file read as one run.
class Mapping {
 public:
  Mapping(char* base, std::size_t length, Range* range) : base_(base), length_(length), range_(range) {}
  ~Mapping() {
    if (range_) {
      range_->begin.store(nullptr);
      range_->end.store(nullptr);
    }
    ::munmap(base_, length_);
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;

 private:
  char* base_;
  std::size_t length_;
  Range* range_;
};

}  // namespace

std::optional<GraphicBytes> map_after_room(int fd, const std::string& path, std::uint64_t size, std::size_t room) {
  struct stat info {};
  if (size == 0 || ::fstat(fd, &info) != 0 || static_cast<std::uint64_t>(info.st_size) != size) return std::nullopt;
  const std::size_t used = ranges_used.load();
  if (used == range_capacity) return std::nullopt;  // read instead: a cut would go unnamed
  // A descriptor of its own, open until the tool ends, for the check.
  posix::FileDescriptor kept(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (!kept.valid()) return std::nullopt;

  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t room_pages = (room + page - 1) / page * page;
  const auto file_size = static_cast<std::size_t>(size);
  const std::size_t length = room_pages + file_size;
  void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return std::nullopt;
  char* start = static_cast<char*>(base);
  if (::mmap(start + room_pages, file_size, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
    ::munmap(base, length);
    return std::nullopt;
  }

  install_bus_handler();
  Range& range = ranges[used];
  range.message = "karvel: graphic file '" + path + "' was cut short while it was in use: stopped, the output is incomplete\n";
  range.path = path;
  range.file = std::move(kept);
  range.stamp = FileStamp::of(info);
  range.begin.store(start + room_pages);
  range.end.store(start + length);
  ranges_used.store(used + 1);

  auto mapping = std::make_shared<const Mapping>(start, length, &range);
  return GraphicBytes(mapping, std::span<char>(start + room_pages - room, room + file_size));
}

std::optional<rawsend::FileSpan> mapped_span(std::string_view piece) {
  const auto first = reinterpret_cast<std::uintptr_t>(piece.data());
  const std::uintptr_t last = first + piece.size();
  const std::size_t used = ranges_used.load();
  for (std::size_t k = 0; k < used; ++k) {
    const Range& range = ranges[k];
    const auto begin = reinterpret_cast<std::uintptr_t>(range.begin.load());
    const auto end = reinterpret_cast<std::uintptr_t>(range.end.load());
    const std::uintptr_t from = std::max(first, begin);
    const std::uintptr_t to = std::min(last, end);
    if (begin == 0 || from >= to) continue;
    return rawsend::FileSpan{from - first, to - from, range.file.get(), from - begin};
  }
  return std::nullopt;
}

std::optional<std::string> changed_mapped_file() {
  const std::size_t used = ranges_used.load();
  for (std::size_t k = 0; k < used; ++k) {
    const Range& range = ranges[k];
    struct stat info {};
    if (::fstat(range.file.get(), &info) != 0 || !(FileStamp::of(info) == range.stamp)) {
      return "graphic file '" + range.path + "' changed while it was in use: the output may mix old and new bytes";
    }
  }
  return std::nullopt;
}

}  // namespace karvel::cli
