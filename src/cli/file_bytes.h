#pragma once
// Whole files in and out, as raw bytes, for the files the command line
// names. Reading takes regular files only and stops at a size cap, so a
// device, a FIFO or a runaway file cannot block the tool or exhaust memory.
// Writing replaces a file only once the new bytes are safely on disk.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "error/result.h"
#include "form/graphic_bytes.h"

namespace karvel::cli {

inline constexpr std::uint64_t mebibyte = 1024 * 1024;
inline constexpr std::uint64_t graphic_file_cap = 256 * mebibyte;
inline constexpr std::uint64_t settings_file_cap = 64 * mebibyte;

using FileRead = Result<std::string>;

// `what` names the file in messages ("layout file"); `cap` is the largest
// size accepted, in bytes.
FileRead read_file(const std::string& path, std::string_view what, std::uint64_t cap);

// As read_file, with `room` writable bytes left before the file's bytes for a
// header the caller writes there, so that the file is never copied to make
// room. A large file is mapped rather than read (see mapped_files.h).
// `room_for` gets the file's size as it stood when it was opened; `room` is
// what it returned.
Result<GraphicBytes> load_file_after_room(const std::string& path, std::string_view what, std::uint64_t cap,
                                             const std::function<std::size_t(std::uint64_t)>& room_for,
                                             std::size_t& room);

// Writes `bytes` as the whole content of `path`. A regular file (or a name
// not yet taken) is replaced through a temporary file in the same folder,
// synced and renamed over it, so a failure leaves the old file as it was;
// anything else that exists (a device such as /dev/null) is written in
// place. Fails unless every byte was written.
Result<void> write_file(const std::string& path, std::string_view bytes, std::string_view what);

}  // namespace karvel::cli
