#include "cli/serve_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli/cli_error.h"
#include "serve/job_record_text.h"
#include "serve/job_server.h"

namespace karvel::cli {
namespace {

// Written by the signal handler, polled by the server and its connections.
int stop_pipe[2] = {-1, -1};

extern "C" void request_stop(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = write(stop_pipe[1], &byte, 1);
  errno = saved;
}

// "6x3.25": the ticket's length and width in inches.
render::TicketGeometry geometry_of(const ServeCommandOptions& options) {
  render::TicketGeometry g;
  if (options.dpi == "200" || options.dpi == "203") g.dots_per_inch = 203;
  else if (options.dpi == "300" || options.dpi == "305") g.dots_per_inch = 305;
  else throw CliError("--dpi: '" + options.dpi + "' is not 200 or 300");
  const std::size_t x = options.size.find('x');
  bool read = false;
  if (x != std::string::npos) {
    try {
      std::size_t used_length = 0, used_width = 0;
      const std::string length = options.size.substr(0, x), width = options.size.substr(x + 1);
      g.length_inches = std::stod(length, &used_length);
      g.width_inches = std::stod(width, &used_width);
      read = used_length == length.size() && used_width == width.size();
    } catch (const std::exception&) {
    }
  }
  if (!read || !(g.length_inches > 0 && g.length_inches <= 40) || !(g.width_inches > 0 && g.width_inches <= 40)) {
    throw CliError("--size: '" + options.size + "' is not LENGTHxWIDTH in inches, each above 0 and at most 40");
  }
  return g;
}

}  // namespace

void add_serve_options(CLI::App& serve, ServeCommandOptions& options) {
  serve.add_option("--listen", options.listen,
                   "Numeric address and port to listen on (default 127.0.0.1:9100; port 0 picks a free one)")
      ->option_text("ADDRESS:PORT");
  serve.add_option("--out", options.directory, "Directory for job-N.prn, job-N-K.png and jobs.log")
      ->required()
      ->option_text("DIR");
  serve.add_option("--reply", options.reply, "Text sent back after each job (by default nothing is ever sent)")
      ->option_text("TEXT");
  serve.add_option("--dpi", options.dpi, "Printer resolution the tickets are drawn at: 200 or 300 (default 200)")
      ->option_text("D");
  serve.add_option("--size", options.size, "Ticket length x width in inches (default 6x3.25)")->option_text("WxH");
}

int run_serve(const ServeCommandOptions& options) {
  serve::ServeOptions settings;
  const auto address = serve::parse_listen_address(options.listen);
  if (!address) throw CliError("--listen: '" + options.listen + "' is not a numeric ADDRESS:PORT");
  settings.listen = *address;
  settings.geometry = geometry_of(options);
  settings.reply = options.reply;
  settings.directory = options.directory;
  std::error_code error;
  if (!std::filesystem::is_directory(options.directory, error)) {
    throw CliError("--out: '" + options.directory + "' is not a directory");
  }

  if (pipe2(stop_pipe, O_CLOEXEC | O_NONBLOCK) != 0) throw CliError(std::string("pipe: ") + std::strerror(errno));
  serve::JobServer server(settings, stop_pipe[0]);
  if (auto failed = server.open()) throw CliError(*failed);
  struct sigaction action {};
  action.sa_handler = request_stop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  // The first line names the port, so a caller that asked for port 0 can connect.
  std::printf("listening on %s, jobs to %s\n", serve::address_text(address->host, server.port()).c_str(),
              options.directory.c_str());
  std::fflush(stdout);
  server.run([](const serve::JobRecord& job) {
    std::fputs(serve::console_line(job).c_str(), stdout);
    std::fflush(stdout);
  });
  std::printf("stopped\n");
  std::fflush(stdout);
  return 0;
}

}  // namespace karvel::cli
