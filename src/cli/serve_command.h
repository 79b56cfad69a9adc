#pragma once
// `karvel serve`: a virtual printer on a raw port that keeps each job it
// receives, and a picture of every ticket, in a directory; with --http, an
// HTTP interface and a page beside or instead of the raw port.

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/log_commands.h"
#include "error/result.h"

namespace karvel::cli {

struct ServeCommandOptions {
  std::optional<std::string> listen;  // unset: 127.0.0.1:9100, unless --http is given alone
  std::optional<std::string> http;    // the HTTP interface's ADDRESS:PORT
  std::vector<std::string> allow_print;  // printers and "queue:NAME"s POST /print may reach
  std::string token_file;
  std::optional<std::string> allow_origin;
  double http_timeout = 10;  // seconds
  std::string directory;
  std::optional<std::string> reply;
  std::string dpi = "200";
  std::string size = "6x3.25";
  double first_byte_timeout = 5;  // seconds
  double idle_timeout = 30;       // seconds
  int max_connections = 64;
};

void add_serve_options(CLI::App& serve, ServeCommandOptions& options);

// The spooler queue an --allow-print entry names ("queue:NAME"); nullopt
// for a printer address.
std::optional<std::string> allowed_queue(std::string_view entry);

// Whether POST /print may reach a spooler queue, which only a tool with
// the spooler can print to.
bool allows_a_queue(const ServeCommandOptions& options);

// Serves until SIGINT or SIGTERM and returns the exit status: 0 after a
// clean stop; a bad option or an address it cannot listen on is an Error,
// and so is a queue in --allow-print where `send_to_queue` is empty (the
// tool has no spooler).
Result<int> run_serve(const ServeCommandOptions& options, const QueueSender& send_to_queue);

}  // namespace karvel::cli
