#pragma once
// `karvel render`: print texts rendered as the printer would print them,
// into PNG images at printer resolution or a PDF at true size: the form's
// own print text, or any job's bytes with --job.

#include <memory>

#include "cli/draw/drawing_command.h"

namespace karvel::cli {

// The render command with its -o, --copy, --all, --job, --dpi and --size
// options. Findings go to standard error, one line each, and do not change
// the exit status; input that cannot be read or a file that cannot be
// written throws CliError.
std::unique_ptr<DrawingCommand> make_render_command(CLI::App& command);

}  // namespace karvel::cli
