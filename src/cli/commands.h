#pragma once
// The command each registration in command_registry.cpp makes: one
// function a command, defined in the command's own source, which adds its
// options to `subcommand` and returns the command bound to them.

#include <memory>

#include "cli/command.h"

namespace karvel::cli {

// Built once, for every tool (karvel_commands).
std::unique_ptr<Command> make_code_command(CLI::App& subcommand);   // code_command.cpp
std::unique_ptr<Command> make_job_command(CLI::App& subcommand);    // job_command.cpp
std::unique_ptr<Command> make_save_command(CLI::App& subcommand);   // save_command.cpp
std::unique_ptr<Command> make_queues_command(CLI::App& subcommand); // queues_command.cpp, with the spooler only
std::unique_ptr<Command> make_stocks_command(CLI::App& subcommand);    // stocks_command.cpp
std::unique_ptr<Command> make_printers_command(CLI::App& subcommand);  // printers_command.cpp

// Built into each tool, their options differing with the spooler.
std::unique_ptr<Command> make_send_command(CLI::App& subcommand);     // send_command.cpp
std::unique_ptr<Command> make_log_command(CLI::App& subcommand);      // log_commands.cpp
std::unique_ptr<Command> make_reprint_command(CLI::App& subcommand);  // log_commands.cpp

// Only in karvel-raster and karvel-spool (karvel_raster_commands).
std::unique_ptr<Command> make_check_command(CLI::App& subcommand);   // check_command.cpp
std::unique_ptr<Command> make_render_command(CLI::App& subcommand);  // render_command.cpp
std::unique_ptr<Command> make_serve_command(CLI::App& subcommand);   // serve_command.cpp
std::unique_ptr<Command> make_import_command(CLI::App& subcommand);  // import_command.cpp

}  // namespace karvel::cli
