#pragma once
// A command of karvel: it adds its own options to its subcommand, checks
// them and runs once the command line named it. Every command is one
// registration in command_registry.cpp, in the order `karvel --help` lists
// them; the tool builds the parser from the registry and runs the one
// command given (see "Adding a command" in docs/ARCHITECTURE.md).

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "cli/log_commands.h"
#include "error/result.h"

namespace CLI {
class App;
}

namespace karvel::cli {

class Command {
 public:
  virtual ~Command() = default;
  // Runs the command once the command line is parsed: its exit status, or
  // the error that stops the tool, which guarded_main says on one line of
  // standard error with its exit status.
  virtual Result<int> run() = 0;
};

// Adds the command's options to `subcommand` and returns the command,
// bound to them.
using MakeCommand = std::unique_ptr<Command> (*)(CLI::App& subcommand);

// The tool a command runs in. karvel lists every command in --help and
// hands the command line, unparsed, to the tool of one it does not run.
enum class RunsIn {
  every_tool,    // karvel, karvel-raster and karvel-spool
  raster_tool,   // karvel-raster and karvel-spool (raster_handoff.h)
  drawing_tool,  // karvel-draw (drawing_commands.h)
  run_tool,      // karvel-run, the one tool that links the ledger's SQLite (run_command_name.h)
};

struct CommandRegistration {
  std::string_view name;
  std::string_view summary;  // one line for `karvel --help`, and the top of the command's own
  RunsIn runs_in = RunsIn::every_tool;
  MakeCommand make = nullptr;  // nullptr where another tool runs it
};

// Every command of this tool, and those it hands to another, in --help's order.
std::span<const CommandRegistration> command_registry();

// The registration of `name`; nullptr for a name that is no command.
const CommandRegistration* registered_command(std::string_view name);

// The spooler as this tool reaches it, for the commands built once for
// every tool (serve).
struct ToolSpooler {
  // Where the spooler is only reached through karvel-spool, hands it the
  // command line and returns its exit status; where it is linked in,
  // nullopt. nullptr where the tool has no spooler at all.
  std::optional<int> (*hand_over)() = nullptr;
  // Prints through a queue; empty where the tool does not print to one itself.
  QueueSender send_to_queue;
};
const ToolSpooler& tool_spooler();

}  // namespace karvel::cli
