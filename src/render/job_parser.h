#pragma once
// Reads a print text (any bytes) into commands. It never fails: a tag it
// does not know or cannot read is skipped and reported, and a text that
// ends inside a command ends the job cleanly.

#include <string_view>

#include "render/job_commands.h"

namespace karvel::render {

ParsedJob parse_job(std::string_view job);

// Only ticket `index` (from 0) of the job, with the lasting commands of the
// tickets before it (font, scale-down, module width, graphic format) and
// none of their text, symbols or findings; reading stops at its "<p>". The
// tickets before it are read, never rendered.
ParsedJob parse_ticket(std::string_view job, std::size_t index);

}  // namespace karvel::render
