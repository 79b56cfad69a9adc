/*
 * Names files in messages for the core's bounded reads, and writes whole files. write_file stats
 * the path: anything existing that is not a regular file goes to write_in_place, which opens and
 * truncates it; otherwise the bytes go to a temporary file in the target's folder, which gets the
 * mode, is synced, renamed over the target, and the folder is synced. Errors carry the verb, the
 * file named as reads name it, and the system's message for the error code.
 */
#include "cli/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "posix/file_descriptor.h"

namespace karvel::cli {

FileRead read_file(const std::string& path, std::string_view what, std::uint64_t cap) {
  return read_bounded_file(path, file_named(what, path), cap);
}

Result<OpenedFile> read_file_kept_open(const std::string& path, std::string_view what, std::uint64_t cap,
                                       std::size_t room, std::uint64_t head_only_from) {
  return read_bounded_file_kept_open(path, file_named(what, path), cap, room, head_only_from);
}

namespace {

using Descriptor = posix::FileDescriptor;

// A code of 0 gives "I/O error" instead of the system's text for 0.
Error system_error(ErrorKind kind, std::string_view verb, std::string_view what, const std::string& path,
                   int code) {
  return {kind, "cannot " + std::string(verb) + " " + file_named(what, path) + ": " +
                    (code != 0 ? std::strerror(code) : "I/O error")};
}

}  // namespace

namespace {

// 0 when every byte went out, otherwise the errno.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // An interrupted write is retried with the same remaining bytes.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // A write of zero bytes would make the loop spin, so it counts as EIO.
    if (n == 0) return EIO;
    // Partial writes move the view forward until nothing is left.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

Result<void> write_in_place(const std::string& path, std::string_view bytes, std::string_view what) {
  using Kind = ErrorKind;
  // No O_CREAT: this is reached only for a path that already exists, and O_TRUNC clears what it
  // held before the new bytes go in.
  Descriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return system_error(Kind::cannot_open, "write", what, path, errno);
  if (int code = write_all(file.get(), bytes)) return system_error(Kind::write_failed, "write", what, path, code);
  // The close's result is checked too, and a nonzero code is reported as a write failure.
  if (int code = file.close()) return system_error(Kind::write_failed, "write", what, path, code);
  return {};
}

// "a/b.txt" gives "a", "/x" gives "/", and "x" gives ".".
std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The umask can only be read by setting it, so it is set to 0 and put back at once; a mask of 022
// gives mode 0644.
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
    // If realpath fails, target stays the path as given and the rename goes to that name.
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  std::string folder = folder_of(target);
  // "/d/f.png" gives base "f.png" and the temporary "/d/.f.png.XXXXXX", in the same folder as the
  // target so the rename stays on one file system.
  std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
  std::string temporary = folder + "/." + base + ".XXXXXX";
  // mkstemp replaces the XXXXXX, creates the file with mode 0600 and opens it; the fchmod below
  // sets the mode wanted.
  Descriptor file(::mkstemp(temporary.data()));
  if (file.get() < 0) return system_error(Kind::cannot_open, "write", what, path, errno);

  // Each failure after mkstemp removes the temporary file; the descriptor itself is closed by
  // Descriptor.
  auto fail = [&](int code) {
    ::unlink(temporary.c_str());
    return system_error(Kind::write_failed, "write", what, path, code);
  };
  // An existing file keeps all its permission bits, set-id and sticky bits included; a new one
  // gets 0666 less the umask.
  mode_t mode = exists ? (info.st_mode & 07777) : new_file_mode();
  if (::fchmod(file.get(), mode) != 0) return fail(errno);
  if (int code = write_all(file.get(), bytes)) return fail(code);
  // The bytes reach the disk before the rename, so the target never names a file whose content is
  // not yet written.
  if (::fsync(file.get()) != 0) return fail(errno);
  if (int code = file.close()) return fail(code);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);

  // The rename itself lasts only once the folder is synced; a folder that
  // cannot be synced (some file systems refuse) still holds the new file.
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The folder's fsync result is ignored, since the rename has already succeeded.
  if (dir.get() >= 0) ::fsync(dir.get());
  return {};
}

}  // namespace karvel::cli
