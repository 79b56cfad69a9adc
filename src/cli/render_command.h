#pragma once
// `karvel render`: print texts rendered as the printer would print them,
// into PNG images at printer resolution or a PDF at true size.

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace karvel::cli {

struct FormOptions;

struct RenderOptions {
  std::string output;       // FILE.png or FILE.pdf
  std::optional<int> copy;  // from 1; the first ticket when not given
  bool all = false;
  std::string job;          // a job file, or "-" for standard input; empty: the form's print text
  std::string dpi = "200";  // as the form's resolution box: "200" (203 dpi) or "300" (305 dpi)
  std::string size = "6.0x3.25";  // inches, ticket length x ticket width (the page as it lies)
};

// Adds the subcommand with its options and the form options.
CLI::App* add_render_command(CLI::App& app, RenderOptions& options, FormOptions& form_options);

// Renders and writes the files; findings go to standard error, one line
// each. 0 when written; throws CliError when the input cannot be read or a
// file cannot be written.
int run_render(const RenderOptions& options, const FormOptions& form_options);

}  // namespace karvel::cli
