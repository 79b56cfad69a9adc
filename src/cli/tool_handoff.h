#pragma once
// Handing a command over to a tool installed beside karvel: karvel replaces
// itself with the tool, which gets the command line unchanged. The tools
// hold what only some commands need (Qt to draw, the spooler's library),
// so that karvel itself starts fast for the rest.

#include <string_view>

namespace karvel::cli {

// The command line as main received it, for a hand-over from deep inside a
// command.
void remember_command_line(char** argv);

// Executes `tool` (found next to karvel's own executable) with the
// remembered command line. Returns only when it cannot be run, after a
// message naming `what` on standard error; the result is the exit status.
int hand_to_tool(std::string_view tool, std::string_view what);

}  // namespace karvel::cli
