/*
 * Keeps one process-wide list of open graphic files, each tied to the range of form memory that
 * holds its bytes, and guards it with one mutex. tie_graphic_file appends an entry and returns a
 * token whose destruction erases that same entry. graphic_file_span finds a job piece's place in a
 * tied file by comparing addresses, and changed_graphic_file re-reads each file's fstat to compare
 * it with the stamp taken when its bytes were read.
 */
#include "cli/graphic_files.h"

#include <algorithm>
#include <list>
#include <mutex>
#include <utility>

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
  // Two stamps are equal only when device, inode, size and both times match to the nanosecond; a
  // replaced file shows a new inode, and an in-place write a new time or size.
  bool operator==(const FileStamp& other) const {
    auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    return device == other.device && inode == other.inode && size == other.size &&
           same(modified, other.modified) && same(changed, other.changed);
  }
};

struct TiedFile {
  posix::FileDescriptor file;
  FileStamp stamp;
  std::string path;
  std::string_view in_form;
};

std::mutex tied_lock;
std::list<TiedFile> tied;  // a list, so that each entry stays where its token points

// Unties its file when the form's bytes of it go.
class Tie {
 public:
  explicit Tie(std::list<TiedFile>::iterator entry) : entry_(entry) {}
  ~Tie() {
    const std::lock_guard lock(tied_lock);
    tied.erase(entry_);
  }
  Tie(const Tie&) = delete;
  Tie& operator=(const Tie&) = delete;

 private:
  std::list<TiedFile>::iterator entry_;
};

}  // namespace

std::shared_ptr<const void> tie_graphic_file(posix::FileDescriptor file, const struct stat& opened,
                                             std::string path, std::string_view in_form) {
  const std::lock_guard lock(tied_lock);
  tied.push_back({std::move(file), FileStamp::of(opened), std::move(path), in_form});
  // std::prev(tied.end()) is the entry just pushed; list iterators stay valid while other entries
  // come and go, so each Tie erases exactly its own entry.
  return std::make_shared<const Tie>(std::prev(tied.end()));
}

std::optional<rawsend::FileSpan> graphic_file_span(std::string_view piece) {
  const auto first = reinterpret_cast<std::uintptr_t>(piece.data());
  const std::uintptr_t last = first + piece.size();
  const std::lock_guard lock(tied_lock);
  for (const TiedFile& entry : tied) {
    const auto begin = reinterpret_cast<std::uintptr_t>(entry.in_form.data());
    const std::uintptr_t end = begin + entry.in_form.size();
    const std::uintptr_t from = std::max(first, begin);
    const std::uintptr_t to = std::min(last, end);
    if (from >= to) continue;
    // Example: a piece at address 1000 of 500 bytes and a file's form bytes at 1200 of 1000 bytes
    // overlap on 1200..1500, giving offset 200 in the piece, 300 bytes, and offset 0 in the file.
    // Only the first overlapping entry in the list is returned.
    return rawsend::FileSpan{from - first, to - from, entry.file.get(), from - begin};
  }
  return std::nullopt;
}

std::optional<std::string> changed_graphic_file() {
  const std::lock_guard lock(tied_lock);
  for (const TiedFile& entry : tied) {
    struct stat info {};
    // A failed fstat counts as a change too.
    if (::fstat(entry.file.get(), &info) != 0 || !(FileStamp::of(info) == entry.stamp)) {
      return "graphic file '" + entry.path + "' changed while it was in use: the output may mix old and new bytes";
    }
  }
  return std::nullopt;
}

}  // namespace karvel::cli
