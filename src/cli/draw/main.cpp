// karvel-draw: the commands of karvel that draw, and so need Qt. karvel
// runs it for them with its own arguments, so the user still types
// `karvel preview …`, and every message reads as karvel's.

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/draw/drawing_command.h"
#include "cli/drawing_commands.h"
#include "cli/form_options.h"
#include "cli/guarded_main.h"
#include "cli/parse_command_line.h"
#include "karvel/version.h"

namespace {

using namespace karvel;
using namespace karvel::cli;

std::string summary_of(std::string_view name) {
  for (const DrawingCommandName& drawing : drawing_command_names) {
    if (drawing.name == name) return std::string(drawing.summary);
  }
  return {};
}

Result<int> run(int argc, char** argv) {
  CLI::App app("The drawing commands of karvel; run them as 'karvel COMMAND'.", "karvel");
  app.set_version_flag("--version", std::string("karvel ") + KARVEL_VERSION);
  app.require_subcommand(1);

  FormOptions form_options;
  struct Bound {
    CLI::App* subcommand;
    std::unique_ptr<DrawingCommand> command;
  };
  std::vector<Bound> commands;
  for (const DrawingRegistration& registration : drawing_registry()) {
    CLI::App* subcommand = app.add_subcommand(std::string(registration.name), summary_of(registration.name));
    commands.push_back({subcommand, registration.make(*subcommand)});
    add_form_options(*subcommand, form_options);
  }

  if (std::optional<int> status = parse_command_line(app, argc, argv)) return *status;

  for (Bound& bound : commands) {
    if (!bound.subcommand->parsed()) continue;
    // Checked before the form is built, so nothing runs on a bad option.
    bound.command->check_options();
    if (std::optional<int> status = bound.command->run_without_form()) return *status;
    Form form = build_form(form_options);
    require_copies_within_cap(form);
    PaintResult pass = run_pass(form, form_options);
    return bound.command->run(form, pass);
  }
  return exit_usage;
}

}  // namespace

int main(int argc, char** argv) { return karvel::cli::guarded_main(run, argc, argv); }
