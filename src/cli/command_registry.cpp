// Every command of karvel, one line each, in the order `karvel --help`
// lists them. Built into each tool: a command another tool runs is listed
// here without its make function, and karvel hands the command line to
// that tool before parsing it (raster_handoff.h, drawing_commands.h).

#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/commands.h"
#include "cli/drawing_commands.h"
#include "cli/run_command_name.h"
#ifdef KARVEL_CLI_WITH_CUPS
#include "cli/spool_commands.h"
#endif

// A command that rasterises, grades or serves HTTP is made only in
// karvel-raster and karvel-spool, which link those libraries.
#ifdef KARVEL_CLI_RASTER_HERE
#define KARVEL_RASTER_COMMAND(make) make
#else
// Without the raster libraries, those commands keep their registration but have no make function,
// so this tool lists them and hands the command line to the tool that runs them.
#define KARVEL_RASTER_COMMAND(make) nullptr
#endif

namespace karvel::cli {

namespace {

// Short names that keep the table's lines within width.
constexpr RunsIn every_tool = RunsIn::every_tool;
constexpr RunsIn raster_tool = RunsIn::raster_tool;

// The vector's order is the order --help lists: code, job, save, check, and queues when built with
// the spooler, then any drawing commands, then the rest from send to run.
std::vector<CommandRegistration> registrations() {
  std::vector<CommandRegistration> commands{
      {"code", "Write the ticket code (what the code pane shows) to standard output", every_tool, make_code_command},
      {"job", "Write the print text (every copy closed by <p>, graphics raw) to standard output", every_tool,
       make_job_command},
      {"save", "Write the settings file of the resulting form", every_tool, make_save_command},
      {"check", "List what would not print as laid out, one finding a line (exit 1 when there is an error)",
       raster_tool, KARVEL_RASTER_COMMAND(make_check_command)},
#ifdef KARVEL_CLI_WITH_CUPS
      {"queues",
       "List the print spooler's queues: name, state, accepting/rejecting, default/-, message (tab-separated)",
       every_tool, make_queues_command},
#endif
  };
#ifdef KARVEL_CLI_WITH_DRAWING
  // Drawing commands are registered without a make function; karvel-draw runs them.
  for (const DrawingCommandName& drawing : drawing_command_names) {
    commands.push_back({drawing.name, drawing.summary, RunsIn::drawing_tool, nullptr});
  }
#endif
  // run is always registered without a make function, since only karvel-run runs it.
  commands.insert(
      commands.end(),
      {
          {"send", "Send the print text to the printer over TCP (exit 0 only if the printer took the whole job)",
           every_tool, make_send_command},
          {"log", "List the job log: number, time, printer or queue, bytes, tickets, kept/-, result (tab-separated)",
           every_tool, make_log_command},
          {"reprint", "Send a logged job's exact bytes again (serial numbers as printed then; nothing advances)",
           every_tool, make_reprint_command},
          {"stocks",
           "List the ticket stocks --stock takes: name, LENGTHxWIDTH in inches, resolution, sensing, user/shipped, "
           "source (tab-separated)",
           every_tool, make_stocks_command},
          {"printers",
           "List each printer's calibration offset: ACROSS,DOWN in dots, then the printer (tab-separated); "
           "'printers set' keeps one",
           every_tool, make_printers_command},
          {"render",
           "Render the print text as the printer would print it: PNG at printer resolution, or PDF at true size",
           raster_tool, KARVEL_RASTER_COMMAND(make_render_command)},
          {"serve",
           "Act as a printer on a raw port: keep each job, a PNG of every ticket and a log line, until "
           "SIGINT/SIGTERM",
           raster_tool, KARVEL_RASTER_COMMAND(make_serve_command)},
          {"import",
           "Turn a job's ticket back into a settings file (exit 0 when the form prints it as the job does)",
           raster_tool, KARVEL_RASTER_COMMAND(make_import_command)},
          {"run", run_command_summary, RunsIn::run_tool, nullptr},
      });
  return commands;
}

}  // namespace

std::span<const CommandRegistration> command_registry() {
  // Built on the first call and kept for the program's life, so the returned span stays valid. C++
  // makes this initialisation run once even under concurrent first calls.
  static const std::vector<CommandRegistration> registry = registrations();
  return registry;
}

const CommandRegistration* registered_command(std::string_view name) {
  // A linear search through the registry; the first registration with the name wins, and an
  // unknown name gives nullptr.
  for (const CommandRegistration& command : command_registry()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// There are three builds. With the spooler linked here, both members are set. With the spooler
// reached only through another tool, send_to_queue stays empty. Without a spooler, hand_over stays
// nullptr as well.
const ToolSpooler& tool_spooler() {
#if defined(KARVEL_CLI_SPOOL_HERE)
  static const ToolSpooler spooler{hand_to_spooler_tool, send_logged_to_queue};
#elif defined(KARVEL_CLI_WITH_CUPS)
  static const ToolSpooler spooler{hand_to_spooler_tool, {}};
#else
  static const ToolSpooler spooler{};
#endif
  return spooler;
}

}  // namespace karvel::cli
