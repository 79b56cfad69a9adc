/*
 * Runs CLI11's parse and turns its outcome into an exit status. Help and version requests go to
 * app.exit to be printed, and any other parse error becomes one line on standard error with
 * exit_usage.
 */
#include "cli/parse_command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "cli/cli_error.h"

namespace karvel::cli {

std::optional<int> parse_command_line(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "karvel: %s (see karvel --help)\n", e.what());
    return exit_usage;
  }
  return std::nullopt;
}

}  // namespace karvel::cli
