#pragma once
// Reads a print text (any bytes) into commands. It never fails: a tag it
// does not know or cannot read is skipped and reported, and a text that
// ends inside a command ends the job cleanly.

#include <string_view>

#include "render/job_commands.h"

namespace karvel::render {

ParsedJob parse_job(std::string_view job);

}  // namespace karvel::render
