#pragma once
// Whole files in and out, as raw bytes, for the files the command line
// names. Reading is the core's bounded read (files/file_read.h): regular
// files only, stopped at a size cap, so a device, a FIFO or a runaway file
// cannot block the tool or exhaust memory. Writing replaces a file only
// once the new bytes are safely on disk.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "error/result.h"
#include "files/file_read.h"
#include "files/input_limits.h"

namespace karvel::cli {

inline constexpr std::uint64_t graphic_file_cap = largest_graphic_file;
inline constexpr std::uint64_t settings_file_cap = largest_settings_file;

using FileRead = Result<std::string>;
using karvel::file_head_size;
using karvel::OpenedFile;

// read_bounded_file with the file named "WHAT 'PATH'" in messages (`what`
// such as "layout file"); `cap` is the largest size accepted, in bytes.
FileRead read_file(const std::string& path, std::string_view what, std::uint64_t cap);

// read_bounded_file_kept_open, the file named as read_file names it.
Result<OpenedFile> read_file_kept_open(const std::string& path, std::string_view what, std::uint64_t cap,
                                       std::size_t room, std::uint64_t head_only_from = UINT64_MAX);

// Writes `bytes` as the whole content of `path`. A regular file (or a name
// not yet taken) is replaced through a temporary file in the same folder,
// synced and renamed over it, so a failure leaves the old file as it was;
// anything else that exists (a device such as /dev/null) is written in
// place. Fails unless every byte was written.
Result<void> write_file(const std::string& path, std::string_view bytes, std::string_view what);

}  // namespace karvel::cli
