#pragma once
// `karvel render`: print texts rendered as the printer would print them,
// through the one rasteriser, into 1-bit PNG images at printer resolution
// or a PDF at true size: the form's own print text, or any job's bytes
// with --job. No Qt.

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "error/result.h"
#include "render/job_renderer.h"

namespace karvel {
class Form;
}  // namespace karvel

namespace karvel::cli {

struct RenderCommandOptions {
  std::string output;       // FILE.png or FILE.pdf
  std::optional<int> copy;  // from 1; the first ticket when not given
  bool all = false;
  std::string job;          // a job file, or "-" for standard input; empty: the form's print text
  std::string dpi = "200";  // as the form's resolution box: "200" (203 dpi) or "300" (305 dpi)
  std::string size = "6.0x3.25";  // inches, ticket length x width (the page as it lies)
};

// The bytes of a job file ("-" for standard input), bounded as every job
// input is: regular files only, at most 1 GiB; or the Error of the read.
Result<std::string> read_job_input(const std::string& path);

void add_render_options(CLI::App& render, RenderCommandOptions& options);

// With --job the form plays no part: checks --dpi and --size before
// anything is read or drawn, renders the job and returns the exit status
// or the Error. Without --job, nothing.
std::optional<Result<int>> run_render_job(const RenderCommandOptions& options);

// Renders the form's print text: every ticket with --all, else the one
// asked for, made by itself from its number. Findings go to standard error, one line
// each, and do not change the exit status; input that cannot be read, a
// ticket too large to draw or a file that cannot be written is an Error.
struct FormOptions;
Result<int> run_render(Form& form, const FormOptions& form_options, const RenderCommandOptions& options);

}  // namespace karvel::cli
