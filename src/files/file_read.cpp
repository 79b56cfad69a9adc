#include "files/file_read.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "posix/file_descriptor.h"

namespace karvel {
namespace {

Error error(ErrorKind kind, std::string_view named, std::string_view reason) {
  return {kind, "cannot read " + std::string(named) + ": " + std::string(reason)};
}

Error system_error(ErrorKind kind, std::string_view named, int code) {
  return error(kind, named, code != 0 ? std::strerror(code) : "I/O error");
}

using Descriptor = posix::FileDescriptor;

std::string cap_text(std::uint64_t cap) { return std::to_string(cap / mebibyte) + " MiB"; }

Error too_large(std::string_view named, std::uint64_t cap) {
  return error(ErrorKind::too_large, named, "larger than " + cap_text(cap));
}

// A regular file open for reading, and its state as it stood then.
struct OpenFile {
  Descriptor file;
  struct stat info;
  std::uint64_t size;
};

Result<OpenFile> open_regular(const std::string& path, std::string_view named, std::uint64_t cap) {
  using Kind = ErrorKind;
  // Non-blocking, so that opening a FIFO with no writer returns at once
  // instead of waiting for one; it is refused below.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) return system_error(Kind::cannot_open, named, errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return system_error(Kind::read_failed, named, errno);
  if (S_ISDIR(info.st_mode)) return system_error(Kind::not_regular, named, EISDIR);
  if (!S_ISREG(info.st_mode)) return error(Kind::not_regular, named, "not a regular file");
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > cap) return too_large(named, cap);
  return OpenFile{std::move(file), info, size};
}

// A large buffer not yet touched is backed by huge pages where the system
// grants them: a graphic of 100 MB then costs a few dozen page faults
// instead of tens of thousands, which is most of the time its read takes.
void ask_for_huge_pages(char* begin, std::size_t size) {
  constexpr std::size_t huge_page = std::size_t{2} << 20;
  if (size < 2 * huge_page) return;
  const auto first = (reinterpret_cast<std::uintptr_t>(begin) + huge_page - 1) / huge_page * huge_page;
  const auto last = (reinterpret_cast<std::uintptr_t>(begin) + size) / huge_page * huge_page;
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Reads the whole of `open`. The size is only a hint: the file may grow or
// shrink while it is read, so the cap is kept on the bytes actually read.
Result<std::string> read_all(OpenFile& open, std::string_view named, std::uint64_t cap) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(open.size));
  ask_for_huge_pages(bytes.data(), bytes.capacity());
  bytes.resize(static_cast<std::size_t>(open.size));
  std::size_t filled = 0;
  std::array<char, 1 << 14> beyond;  // for bytes the file gained since fstat
  for (;;) {
    const bool full = filled == bytes.size();
    ssize_t n = full ? ::read(open.file.get(), beyond.data(), beyond.size())
                     : ::read(open.file.get(), bytes.data() + filled, bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_error(ErrorKind::read_failed, named, errno);
    if (n == 0) break;
    if (full) bytes.append(beyond.data(), static_cast<std::size_t>(n));
    filled += static_cast<std::size_t>(n);
    if (filled > cap) return too_large(named, cap);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

std::string file_named(std::string_view what, const std::string& path) {
  return std::string(what) + " '" + path + "'";
}

Result<std::string> read_bounded_file(const std::string& path, std::string_view named, std::uint64_t cap) {
  Result<OpenFile> opened = open_regular(path, named, cap);
  if (!opened) return opened.error();
  return read_all(*opened, named, cap);
}

namespace {

// Reads up to `count` bytes at `offset` into `into`: fewer only where the
// file ends. 0 in `error` unless the system failed the read.
std::size_t read_at(int fd, char* into, std::size_t count, std::size_t offset, int& error) {
  std::size_t got = 0;
  while (got < count) {
    ssize_t n = ::pread(fd, into + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      break;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

}  // namespace

Result<OpenedFile> read_bounded_file_kept_open(const std::string& path, std::string_view named, std::uint64_t cap,
                                               std::size_t room, std::uint64_t head_only_from) {
  Result<OpenFile> opened = open_regular(path, named, cap);
  if (!opened) return opened.error();
  // Storage that is never zero-filled: the read is the first to touch it.
  const auto expected = static_cast<std::size_t>(opened->size);
  ReadBuffer read{std::make_unique_for_overwrite<char[]>(room + expected), room, 0};
  if (opened->size >= head_only_from && expected > file_head_size) {
    // The rest is never touched: its pages cost nothing until something
    // reads them, and nothing does.
    int error = 0;
    const std::size_t got = read_at(opened->file.get(), read.storage.get() + room, file_head_size, 0, error);
    if (error != 0) return system_error(ErrorKind::read_failed, named, error);
    if (got < file_head_size) return system_error(ErrorKind::read_failed, named, EIO);  // cut short
    read.size = expected;
    return OpenedFile{std::move(read), std::move(opened->file), opened->info};
  }
  std::size_t capacity = expected;
  ask_for_huge_pages(read.storage.get(), room + capacity);
  for (;;) {
    if (read.size == capacity) {
      // The file grew since fstat: room for what it gained, a copy once
      // more; the cap bounds it.
      std::array<char, 1 << 14> beyond;
      ssize_t n = ::read(opened->file.get(), beyond.data(), beyond.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return system_error(ErrorKind::read_failed, named, errno);
      if (n == 0) break;
      capacity = std::max(capacity * 2, capacity + static_cast<std::size_t>(n));
      auto larger = std::make_unique_for_overwrite<char[]>(room + capacity);
      std::memcpy(larger.get() + room, read.storage.get() + room, read.size);
      read.storage = std::move(larger);
      std::memcpy(read.storage.get() + room + read.size, beyond.data(), static_cast<std::size_t>(n));
      read.size += static_cast<std::size_t>(n);
    } else {
      ssize_t n = ::read(opened->file.get(), read.storage.get() + room + read.size, capacity - read.size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return system_error(ErrorKind::read_failed, named, errno);
      if (n == 0) break;
      read.size += static_cast<std::size_t>(n);
    }
    if (read.size > cap) return too_large(named, cap);
  }
  return OpenedFile{std::move(read), std::move(opened->file), opened->info};
}

}  // namespace karvel
