#include "cli/file_bytes.h"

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

namespace karvel::cli {
namespace {

Error error(ErrorKind kind, std::string_view verb, std::string_view what, const std::string& path,
                std::string_view reason) {
  return {kind, "cannot " + std::string(verb) + " " + std::string(what) + " '" + path + "': " + std::string(reason)};
}

Error system_error(ErrorKind kind, std::string_view verb, std::string_view what, const std::string& path,
                       int code) {
  return error(kind, verb, what, path, code != 0 ? std::strerror(code) : "I/O error");
}

using Descriptor = posix::FileDescriptor;

std::string cap_text(std::uint64_t cap) { return std::to_string(cap / mebibyte) + " MiB"; }

Error too_large(std::string_view what, const std::string& path, std::uint64_t cap) {
  return error(ErrorKind::too_large, "read", what, path, "larger than " + cap_text(cap));
}

// A regular file open for reading, and its state as it stood then.
struct OpenFile {
  Descriptor file;
  struct stat info;
  std::uint64_t size;
};

Result<OpenFile> open_regular(const std::string& path, std::string_view what, std::uint64_t cap) {
  using Kind = ErrorKind;
  // Non-blocking, so that opening a FIFO with no writer returns at once
  // instead of waiting for one; it is refused below.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) return system_error(Kind::cannot_open, "read", what, path, errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return system_error(Kind::read_failed, "read", what, path, errno);
  if (S_ISDIR(info.st_mode)) return system_error(Kind::not_regular, "read", what, path, EISDIR);
  if (!S_ISREG(info.st_mode)) return error(Kind::not_regular, "read", what, path, "not a regular file");
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > cap) return too_large(what, path, cap);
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
FileRead read_all(OpenFile& open, const std::string& path, std::string_view what, std::uint64_t cap) {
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
    if (n < 0) return system_error(ErrorKind::read_failed, "read", what, path, errno);
    if (n == 0) break;
    if (full) bytes.append(beyond.data(), static_cast<std::size_t>(n));
    filled += static_cast<std::size_t>(n);
    if (filled > cap) return too_large(what, path, cap);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

FileRead read_file(const std::string& path, std::string_view what, std::uint64_t cap) {
  Result<OpenFile> opened = open_regular(path, what, cap);
  if (!opened) return opened.error();
  return read_all(*opened, path, what, cap);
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

Result<OpenedFile> read_file_kept_open(const std::string& path, std::string_view what, std::uint64_t cap,
                                       std::size_t room, std::uint64_t head_only_from) {
  Result<OpenFile> opened = open_regular(path, what, cap);
  if (!opened) return opened.error();
  // Storage that is never zero-filled: the read is the first to touch it.
  const auto expected = static_cast<std::size_t>(opened->size);
  ReadBuffer read{std::make_unique_for_overwrite<char[]>(room + expected), room, 0};
  if (opened->size >= head_only_from && expected > file_head_size) {
    // The rest is never touched: its pages cost nothing until something
    // reads them, and nothing does.
    int error = 0;
    const std::size_t got = read_at(opened->file.get(), read.storage.get() + room, file_head_size, 0, error);
    if (error != 0) return system_error(ErrorKind::read_failed, "read", what, path, error);
    if (got < file_head_size) return system_error(ErrorKind::read_failed, "read", what, path, EIO);  // cut short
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
      if (n < 0) return system_error(ErrorKind::read_failed, "read", what, path, errno);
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
      if (n < 0) return system_error(ErrorKind::read_failed, "read", what, path, errno);
      if (n == 0) break;
      read.size += static_cast<std::size_t>(n);
    }
    if (read.size > cap) return too_large(what, path, cap);
  }
  return OpenedFile{std::move(read), std::move(opened->file), opened->info};
}

namespace {

// 0 when every byte went out, otherwise the errno.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

Result<void> write_in_place(const std::string& path, std::string_view bytes, std::string_view what) {
  using Kind = ErrorKind;
  Descriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return system_error(Kind::cannot_open, "write", what, path, errno);
  if (int code = write_all(file.get(), bytes)) return system_error(Kind::write_failed, "write", what, path, code);
  if (int code = file.close()) return system_error(Kind::write_failed, "write", what, path, code);
  return {};
}

std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

mode_t new_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

Result<void> write_file(const std::string& path, std::string_view bytes, std::string_view what) {
  using Kind = ErrorKind;
  struct stat info {};
  bool exists = ::stat(path.c_str(), &info) == 0;
  // Renaming over a device or a FIFO would replace it with a plain file.
  if (exists && !S_ISREG(info.st_mode)) return write_in_place(path, bytes, what);

  // A symbolic link stays a link: the file it points to is replaced.
  std::string target = path;
  if (exists) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  std::string folder = folder_of(target);
  std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
  std::string temporary = folder + "/." + base + ".XXXXXX";
  Descriptor file(::mkstemp(temporary.data()));
  if (file.get() < 0) return system_error(Kind::cannot_open, "write", what, path, errno);

  auto fail = [&](int code) {
    ::unlink(temporary.c_str());
    return system_error(Kind::write_failed, "write", what, path, code);
  };
  mode_t mode = exists ? (info.st_mode & 07777) : new_file_mode();
  if (::fchmod(file.get(), mode) != 0) return fail(errno);
  if (int code = write_all(file.get(), bytes)) return fail(code);
  if (::fsync(file.get()) != 0) return fail(errno);
  if (int code = file.close()) return fail(code);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);

  // The rename itself lasts only once the folder is synced; a folder that
  // cannot be synced (some file systems refuse) still holds the new file.
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return {};
}

}  // namespace karvel::cli
