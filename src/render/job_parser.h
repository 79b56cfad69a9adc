#pragma once
// Reads a print text (any bytes) into commands. It never fails: a tag it
// does not know or cannot read is skipped and reported, and a text that
// ends inside a command ends the job cleanly.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "render/job_commands.h"

namespace karvel::render {

// The printer reads a symbol's data up to its closing character within this
// many bytes; longer data is no symbol.
inline constexpr std::size_t longest_symbol_data = 8192;

ParsedJob parse_job(std::string_view job);

// Only ticket `index` (from 0) of the job, with the lasting commands of the
// tickets before it (font, scale-down, module width, graphic format) and
// none of their text, symbols or findings; reading stops at its "<p>". The
// tickets before it are read, never rendered.
ParsedJob parse_ticket(std::string_view job, std::size_t index);

// For a job that is still arriving (render/job_splitter.h).
struct SettleLimits {
  // Commands starting here or later are left for later: the bytes after
  // them are not all there yet.
  std::size_t settle_before = 0;
  // Text that runs to the end of the bytes is read now rather than waited on.
  bool text_to_end = false;
  // A "<Gn>" longer than this is not kept: it is reported, given no bytes,
  // and its bytes are skipped as they arrive.
  std::size_t largest_graphic = 0;
};

struct SettledPrefix {
  ParsedJob job;
  std::size_t end = 0;     // bytes read; parsing goes on from here
  std::uint64_t skip = 0;  // bytes after `end`, yet to come, that belong to a skipped graphic
};

// The commands of `bytes` that more bytes can no longer change, as
// parse_job would read them in the whole job.
SettledPrefix parse_settled(std::string_view bytes, const SettleLimits& limits);

}  // namespace karvel::render
