#pragma once
// Large graphic files are mapped where they lie instead of read: their pages
// are the page cache's own, so a 100 MB graphic costs the tool neither fresh
// memory nor a copy, and a job goes out straight from the cache.
//
// A mapped file is the file as it stands while the tool runs, not a copy
// taken at the start. Two things follow, and both are reported instead of
// passing unseen:
// - A file cut short while mapped would end the process with SIGBUS at its
//   first missing page; the tool instead names the file and exits with 1.
// - A file changed while mapped may have given mixed bytes; the tool checks
//   every mapped file once its output is out (changed_mapped_file).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "form/graphic_bytes.h"
#include "rawsend/raw_sender.h"

namespace karvel::cli {

// Files from this size up are mapped; smaller ones are read, which costs
// less than setting up a mapping.
inline constexpr std::uint64_t map_from_size = 1024 * 1024;

// Maps `size` bytes of the regular file open as `fd` (kept open while the
// mapping lives, for the check) behind `room` writable bytes. nullopt when
// the system will not map it; the caller then reads it.
std::optional<GraphicBytes> map_after_room(int fd, const std::string& path, std::uint64_t size, std::size_t room);

// Where part of a piece of a job is a mapped file's bytes, as the sender
// takes it to hand them out straight from the file.
std::optional<rawsend::FileSpan> mapped_span(std::string_view piece);

// A line naming the first mapped file that changed since it was mapped, as
// its size and times tell; nullopt when none did.
std::optional<std::string> changed_mapped_file();

}  // namespace karvel::cli
