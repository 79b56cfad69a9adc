#pragma once
// A whole file read with a bound, for every part that reads a file the user
// names (the window and the command line alike). Only a regular file is
// read: a device such as /dev/zero, a FIFO or a directory is refused before
// a byte is read, so none can block the reader or feed it without end; and
// a file past its bound (input_limits.h) is refused by its size, never held.
// The bound is kept on the bytes actually read, since a file may grow while
// it is read.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "error/result.h"
#include "files/input_limits.h"
#include "form/graphic_bytes.h"
#include "posix/file_descriptor.h"

namespace karvel {

// How a message names a file: "layout file 'form.txt'" for `what` "layout
// file" and the path "form.txt".
std::string file_named(std::string_view what, const std::string& path);

// The file's bytes, or an Error "cannot read NAMED: REASON" (`named` as a
// message names the file) with its kind: cannot_open, not_regular,
// too_large or read_failed. REASON is the system's word for it, "not a
// regular file" or "larger than N MiB".
Result<std::string> read_bounded_file(const std::string& path, std::string_view named, std::uint64_t cap);

// A file read whole, still open, with its state as it stood when opened:
// for a caller that goes on using the file itself.
struct OpenedFile {
  ReadBuffer bytes;
  posix::FileDescriptor file;
  struct stat opened;
};

// What is read of a file that is read only in part: more than the header
// of any image format a slot takes.
inline constexpr std::size_t file_head_size = 4096;

// As read_bounded_file, into a buffer of its own with `room` bytes before
// them, so the caller can put a header there without moving them. Of a
// file of `head_only_from` bytes or more only the first file_head_size are
// read, for a caller that sends the rest from the file itself and reads it
// nowhere: what the buffer holds there is not the file's.
Result<OpenedFile> read_bounded_file_kept_open(const std::string& path, std::string_view named, std::uint64_t cap,
                                               std::size_t room, std::uint64_t head_only_from = UINT64_MAX);

}  // namespace karvel
