#include "cli/serve_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <chrono>

#include "cli/cli_error.h"
#include "serve/job_record_text.h"
#include "render/job_renderer.h"
#include "render/ticket_size.h"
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
  const auto size = render::parse_ticket_size(options.size);
  if (!size) throw CliError("--size: '" + options.size + "' is not LENGTHxWIDTH in inches, each above 0");
  g.length_inches = size->length_inches;
  g.width_inches = size->width_inches;
  if (auto beyond = render::size_beyond_printer(g)) throw CliError("--size: " + *beyond);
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
  serve.add_option("--first-byte-timeout", options.first_byte_timeout,
                   "Close a connection that sends nothing for so long, making no job (default 5)")
      ->check(CLI::Range(0.001, 86400.0))
      ->option_text("SECONDS");
  serve.add_option("--idle-timeout", options.idle_timeout,
                   "Cut off a job whose peer sends no byte for so long (default 30)")
      ->check(CLI::Range(0.001, 86400.0))
      ->option_text("SECONDS");
  serve.add_option("--max-connections", options.max_connections,
                   "Connections served at once; a peer beyond them is refused and said so (default 64)")
      ->check(CLI::Range(1, 1000))
      ->option_text("N");
  // The tool's footer is about the form, which serve does not read.
  serve.footer("");
}

int run_serve(const ServeCommandOptions& options) {
  serve::ServeOptions settings;
  Result<serve::ListenAddress> address = serve::parse_listen_address(options.listen);
  if (!address) throw CliError(Error{address.error().kind, "--listen: " + address.error().message});
  settings.listen = *address;
  settings.geometry = geometry_of(options);
  settings.reply = options.reply;
  settings.directory = options.directory;
  auto milliseconds = [](double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000 + 0.5));
  };
  settings.first_byte_timeout = milliseconds(options.first_byte_timeout);
  settings.idle_timeout = milliseconds(options.idle_timeout);
  settings.largest_concurrent_jobs = static_cast<std::size_t>(options.max_connections);

  if (pipe2(stop_pipe, O_CLOEXEC | O_NONBLOCK) != 0) throw CliError(std::string("pipe: ") + std::strerror(errno));
  serve::JobServer server(settings, stop_pipe[0]);
  stop_on_error(server.open());
  struct sigaction action {};
  action.sa_handler = request_stop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // Past a file size limit a write fails and is reported, as on a full disk.
  std::signal(SIGXFSZ, SIG_IGN);

  // The first line names the port, so a caller that asked for port 0 can connect.
  std::printf("listening on %s, jobs to %s\n", serve::address_text(address->host, server.port()).c_str(),
              options.directory.c_str());
  std::fflush(stdout);
  server.run(
      [](const serve::JobRecord& job) {
        std::fputs(serve::console_line(job).c_str(), stdout);
        std::fflush(stdout);
      },
      [](const std::string& note) {
        std::printf("%s\n", note.c_str());
        std::fflush(stdout);
      });
  std::printf("stopped\n");
  std::fflush(stdout);
  return 0;
}

}  // namespace karvel::cli
