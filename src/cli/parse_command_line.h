#pragma once
// Parsing the command line the same way in both tools: help and version
// end the tool as CLI11 prints them, and a malformed command line ends it
// with one line on standard error and status 2.

#include <optional>

namespace CLI {
class App;
}

namespace karvel::cli {

// nullopt when the command is to run; otherwise the tool's exit status.
std::optional<int> parse_command_line(CLI::App& app, int argc, char** argv);

}  // namespace karvel::cli
