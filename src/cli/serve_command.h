#pragma once
// `karvel serve`: a virtual printer on a raw port that keeps each job it
// receives, and a picture of every ticket, in a directory.

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace karvel::cli {

struct ServeCommandOptions {
  std::string listen = "127.0.0.1:9100";
  std::string directory;
  std::optional<std::string> reply;
  std::string dpi = "200";
  std::string size = "6x3.25";
  double first_byte_timeout = 5;  // seconds
  double idle_timeout = 30;       // seconds
  int max_connections = 64;
};

void add_serve_options(CLI::App& serve, ServeCommandOptions& options);

// Serves until SIGINT or SIGTERM and returns the exit status: 0 after a
// clean stop; a bad option or an address it cannot listen on throws CliError.
int run_serve(const ServeCommandOptions& options);

}  // namespace karvel::cli
