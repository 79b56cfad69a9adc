#pragma once
// Whole files in and out, as raw bytes, for the files the command line
// names. Reading takes regular files only and stops at a size cap, so a
// device, a FIFO or a runaway file cannot block the tool or exhaust memory.
// Writing replaces a file only once the new bytes are safely on disk.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "error/result.h"
#include "files/input_limits.h"
#include "form/graphic_bytes.h"
#include "posix/file_descriptor.h"

namespace karvel::cli {

inline constexpr std::uint64_t graphic_file_cap = largest_graphic_file;
inline constexpr std::uint64_t settings_file_cap = largest_settings_file;

using FileRead = Result<std::string>;

// `what` names the file in messages ("layout file"); `cap` is the largest
// size accepted, in bytes.
FileRead read_file(const std::string& path, std::string_view what, std::uint64_t cap);

// A file read whole, still open, with its state as it stood when opened:
// for a caller that goes on using the file itself (graphic_files.h).
struct OpenedFile {
  ReadBuffer bytes;
  posix::FileDescriptor file;
  struct stat opened;
};

// What is read of a file that is read only in part: more than the header
// of any image format a slot takes.
inline constexpr std::size_t file_head_size = 4096;

// As read_file, into a buffer of its own with `room` bytes before them, so
// the caller can put a header there without moving them. Of a file of
// `head_only_from` bytes or more only the first file_head_size are read,
// for a caller that sends the rest from the file itself and reads it
// nowhere: what the buffer holds there is not the file's.
Result<OpenedFile> read_file_kept_open(const std::string& path, std::string_view what, std::uint64_t cap,
                                       std::size_t room, std::uint64_t head_only_from = UINT64_MAX);

// Writes `bytes` as the whole content of `path`. A regular file (or a name
// not yet taken) is replaced through a temporary file in the same folder,
// synced and renamed over it, so a failure leaves the old file as it was;
// anything else that exists (a device such as /dev/null) is written in
// place. Fails unless every byte was written.
Result<void> write_file(const std::string& path, std::string_view bytes, std::string_view what);

}  // namespace karvel::cli
