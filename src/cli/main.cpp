// karvel: the ticket engine without the window, for automation, batch runs
// and checking output. Its commands are those of command_registry.cpp.

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/command.h"
#include "cli/drawing_handoff.h"
#include "cli/guarded_main.h"
#include "cli/parse_command_line.h"
#include "cli/raster_handoff.h"
#include "cli/run_command_name.h"
#include "cli/tool_handoff.h"
#include "karvel/version.h"

namespace {

using namespace karvel;
using namespace karvel::cli;

// Printed after the options under --help: the order in which the form is built, the limits on
// files and copies, and what each exit status means.
constexpr const char* footer =
    "The form starts as the viewer opens it (the demonstration ticket), or with --blank\n"
    "as the bare design-time form. Then, in this order: --layout, every --set in the\n"
    "order given, every --graphic in the order given. Each --set types VALUE into the\n"
    "control exactly as given (no mask, nothing trimmed) and leaves it, so the change\n"
    "rules fire; row and column take a whole number, clamped by the slider.\n\n"
    "Files named by --layout and --graphic must be regular files, at most 64 MiB and\n"
    "256 MiB. 'save' replaces its file only once the new one is complete. Jobs of more\n"
    "than 100000 copies are refused.\n\n"
    "Exit status: 0 done; 1 'send' failed: the printer did not take the whole job (the\n"
    "line on standard error says how far it got), the spooler did not complete the job,\n"
    "or 'queues' could not reach the spooler; 2 bad command line, unreadable/unwritable\n"
    "file or a job that would be cut (one line on standard error, nothing on standard output).\n"
    "'check' exits 0 when it finds no error (warnings alone pass), 1 with an error;\n"
    "'check --grade' exits 1 when a symbol grades below --min-grade (default C).\n";

Result<int> run(int argc, char** argv) {
  // Kept before anything else, so that a later handoff to another tool can pass on the command
  // line exactly as it was given.
  remember_command_line(argv);
  // A command another tool runs is handed to it before anything is parsed:
  // karvel-raster alone loads the rasteriser's, the grader's and the HTTP
  // server's libraries, karvel-draw alone loads Qt.
  if (const CommandRegistration* command = argc > 1 ? registered_command(argv[1]) : nullptr;
      command && !command->make) {
    if (command->runs_in == RunsIn::raster_tool) return hand_to_raster_tool(argv);
    if (command->runs_in == RunsIn::drawing_tool) return hand_to_drawing_tool(argv);
    if (command->runs_in == RunsIn::run_tool) return hand_to_tool(run_tool_name, "numbered runs");
  }
#ifdef KARVEL_CLI_WITH_DRAWING
  CLI::App app("Builds ticket code, print jobs, settings files and previews from a ticket form, and sends jobs.",
               "karvel");
#else
  CLI::App app("Builds ticket code, print jobs and settings files from a ticket form, and sends jobs.", "karvel");
#endif
  app.footer(footer);
  app.set_version_flag("--version", std::string("karvel ") + KARVEL_VERSION);
  // Exactly one subcommand must be given; a command line without one is refused by the parser.
  app.require_subcommand(1);

  // Each Command's constructor binds options to its own fields, so it is held by unique_ptr: the
  // vector may move the pointers as it grows, but the Command objects, and the fields CLI11 writes
  // into, stay where they are.
  struct Bound {
    CLI::App* subcommand;
    std::unique_ptr<Command> command;
  };
  std::vector<Bound> commands;
  for (const CommandRegistration& registration : command_registry()) {
    const std::string name(registration.name);
    std::string summary(registration.summary);
    // Commands run by the drawing or run tool have their options registered only there, so the
    // summary points to their own --help.
    if (registration.runs_in == RunsIn::drawing_tool || registration.runs_in == RunsIn::run_tool) summary += " (see karvel " + name + " --help)";
    CLI::App* subcommand = app.add_subcommand(name, summary);
    // One another tool runs is listed for --help only: it never reaches this parser.
    if (registration.make) commands.push_back({subcommand, registration.make(*subcommand)});
  }

  // A status here means parsing already settled the outcome, and the subcommand is never run.
  if (std::optional<int> status = parse_command_line(app, argc, argv)) return *status;
  for (Bound& bound : commands) {
    // Only the subcommand that was parsed runs, and its result is the tool's exit status.
    if (bound.subcommand->parsed()) return bound.command->run();
  }
  // Reached only when no bound subcommand was parsed, such as a registered command that this
  // parser has no Command for.
  return exit_usage;
}

}  // namespace

// guarded_main runs run with argc and argv and gives back the int that becomes the process exit
// status.
int main(int argc, char** argv) { return karvel::cli::guarded_main(run, argc, argv); }
