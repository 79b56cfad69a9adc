/*
 * Sets up and runs `karvel serve`, a server that takes raw print jobs on a port and, with --http,
 * serves an HTTP interface beside it. run_serve turns the options into the job server's settings
 * and gets the HTTP socket from http_setup before anything is served. It then opens a pipe that
 * the SIGINT and SIGTERM handler writes to, runs the server until it stops, and stops the HTTP
 * daemon after that. Printing over HTTP needs a token file and is limited to numeric printer
 * addresses and queue: entries from --allow-print. ServeCommand first hands a server that names a
 * queue to the tool that speaks to the spooler.
 */
#include "cli/serve_command.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <optional>
#include <vector>

#include "cli/commands.h"
#include "cli/file_bytes.h"
#include "cli/http_services.h"
#include "cli/printer_address.h"
#include "http/http_api.h"
#include "http/http_daemon.h"
#include "pass/paint_pass.h"
#include "raster/face_resolver.h"
#include "serve/job_record_text.h"
#include "render/job_renderer.h"
#include "render/ticket_size.h"
#include "serve/job_server.h"

namespace karvel::cli {
namespace {

// An --allow-print entry that names a spooler queue starts so; a printer
// address never does.
constexpr std::string_view queue_prefix = "queue:";

// Written by the signal handler, polled by the server and its connections.
int stop_pipe[2] = {-1, -1};

// The handler only writes one byte to the stop pipe, and it keeps errno so the interrupted code
// sees its own value. The pipe is non-blocking, so a full pipe makes the write fail instead of
// stall, and that failure is ignored.
extern "C" void request_stop(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = write(stop_pipe[1], &byte, 1);
  errno = saved;
}

// "6x3.25": the ticket's length and width in inches.
Result<render::TicketGeometry> geometry_of(const ServeCommandOptions& options) {
  render::TicketGeometry g;
  // "200" and "203" both give 203 dots per inch, and "300" and "305" both give 305. Any other text
  // is refused.
  if (options.dpi == "200" || options.dpi == "203") g.dots_per_inch = 203;
  else if (options.dpi == "300" || options.dpi == "305") g.dots_per_inch = 305;
  else return Error{ErrorKind::bad_value, "--dpi: '" + options.dpi + "' is not 200 or 300"};
  // For example, "6x3.25" gives a length of 6 and a width of 3.25. A size the printer cannot take
  // is refused below.
  const auto size = render::parse_ticket_size(options.size);
  if (!size) {
    return Error{ErrorKind::bad_value, "--size: '" + options.size + "' is not LENGTHxWIDTH in inches, each above 0"};
  }
  g.length_inches = size->length_inches;
  g.width_inches = size->width_inches;
  if (auto beyond = render::size_beyond_printer(g)) return Error{ErrorKind::too_large, "--size: " + *beyond};
  return g;
}

// The HTTP interface as the options ask for it, its socket bound before
// anything is served, so a port already taken is said at once.
struct HttpSetup {
  serve::ListenAddress address;
  // Opened by http_setup before the job server is built, so a port that is already taken is
  // reported first.
  serve::Listener listener;
  http::ApiOptions api;
  http::DaemonLimits limits;
  // The printers and queues that POST /print may reach, along with the queue sender. These stay
  // empty without --allow-print.
  PrintTargets targets;
};

// True only for a literal IPv4 or IPv6 address. The 16-byte buffer holds either form.
bool numeric_host(const std::string& host) {
  unsigned char bytes[16];
  return ::inet_pton(AF_INET, host.c_str(), bytes) == 1 || ::inet_pton(AF_INET6, host.c_str(), bytes) == 1;
}

// The first line of the file, without the line break and surrounding blanks.
Result<std::string> read_token(const std::string& path) {
  FileRead read = read_file(path, "token file", 4096);
  if (!read.ok()) return Error{read.error().kind, "--token-file: " + read.error().message};
  // When the text has no line break, find returns npos and substr keeps the whole text.
  std::string token = read->substr(0, read->find('\n'));
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!token.empty() && blank(token.back())) token.pop_back();
  std::size_t start = 0;
  while (start < token.size() && blank(token[start])) ++start;
  token.erase(0, start);
  // Spaces, tabs and carriage returns are trimmed from both ends before the length is checked. For
  // example, "  abc\r" leaves 3 characters and is refused.
  if (token.size() < 16) {
    return Error{ErrorKind::bad_value, "--token-file: '" + path + "' holds no token of 16 characters or more"};
  }
  return token;
}

// Checks --http, then --allow-print, then reads the token, and opens the listener last, so a bad
// option is reported before any port is taken.
Result<HttpSetup> http_setup(const ServeCommandOptions& options, const QueueSender& send_to_queue) {
  HttpSetup setup;
  Result<serve::ListenAddress> address = serve::parse_listen_address(*options.http);
  if (!address) return Error{address.error().kind, "--http: " + address.error().message};
  setup.address = *address;
  if (!options.allow_print.empty()) {
    // Printing is switched on only together with a token. Without --allow-print, no token is read
    // and printing is not turned on here.
    if (options.token_file.empty()) {
      return Error{ErrorKind::bad_value, "--allow-print needs --token-file: printing asks for a token"};
    }
    for (const std::string& entry : options.allow_print) {
      // An entry that starts with queue: is treated as a queue even when nothing follows; every
      // other entry must parse as a printer address.
      if (std::optional<std::string> queue = allowed_queue(entry)) {
        if (queue->empty()) {
          return Error{ErrorKind::bad_value, "--allow-print: '" + entry + "' names no queue: give queue:NAME"};
        }
        // A tool built without the spooler passes an empty sender, so a queue entry is refused
        // there.
        if (!send_to_queue) {
          return Error{ErrorKind::bad_value,
                       "--allow-print: '" + entry + "': this karvel has no spooler, so it prints to no queue"};
        }
        setup.targets.queues.push_back(*queue);
      } else {
        Result<PrinterAddress> printer = parse_printer_address(entry);
        if (!printer) return printer.error();
        // A name would be looked up at each print, and never is: only
        // numeric addresses can be printed to, so only they are taken.
        if (!numeric_host(printer->host)) {
          return Error{ErrorKind::bad_address, "--allow-print: '" + entry +
                                                   "' names no numeric address (names are never looked up): give "
                                                   "one such as 127.0.0.1:9100"};
        }
        setup.targets.printers.push_back(std::move(printer).value());
      }
    }
    // The sender is kept for the HTTP services even when every entry is a printer.
    setup.targets.send_to_queue = send_to_queue;
    Result<std::string> token = read_token(options.token_file);
    if (!token) return token.error();
    setup.api.token = *token;
    setup.api.printing = true;
  }
  setup.api.largest_job = max_print_bytes;
  setup.api.largest_settings = settings_file_cap;
  setup.api.allow_origin = options.allow_origin;
  setup.api.listen_host = setup.address.host;
  // --max-connections is limited to 1 through 1000 when the options are parsed, so the cast keeps
  // its value.
  setup.limits.connections = static_cast<unsigned>(options.max_connections);
  // Both limits come from --http-timeout. idle_timeout is rounded to whole seconds and
  // request_time to milliseconds; for example, 2.4 gives 2 s idle and 2400 ms per request, and
  // that also limits drawing for /render.
  setup.limits.idle_timeout = std::chrono::seconds(static_cast<long long>(options.http_timeout + 0.5));
  setup.limits.request_time = std::chrono::milliseconds(static_cast<long long>(options.http_timeout * 1000 + 0.5));
  setup.api.drawing_time = setup.limits.request_time;
  // A port already in use fails here, and the message names --http.
  Result<serve::Listener> listener = serve::open_listener(setup.address);
  if (!listener) return Error{listener.error().kind, "--http: " + listener.error().message};
  setup.listener = *listener;
  return setup;
}

}  // namespace

// The text after "queue:", which may be empty, or nullopt for an entry that is not a queue.
std::optional<std::string> allowed_queue(std::string_view entry) {
  if (!entry.starts_with(queue_prefix)) return std::nullopt;
  return std::string(entry.substr(queue_prefix.size()));
}

// True when any --allow-print entry names a queue, even one with no name after the prefix.
bool allows_a_queue(const ServeCommandOptions& options) {
  for (const std::string& entry : options.allow_print) {
    if (allowed_queue(entry)) return true;
  }
  return false;
}

// CLI11 checks the ranges on the timeouts and the connection count while it parses.
void add_serve_options(CLI::App& serve, ServeCommandOptions& options) {
  serve.add_option("--listen", options.listen,
                   "Numeric address and port to listen on (default 127.0.0.1:9100, none with --http alone; port 0 "
                   "picks a free one)")
      ->option_text("ADDRESS:PORT");
  serve.add_option("--http", options.http,
                   "Also serve the HTTP interface and the jobs page on this numeric address and port (see "
                   "docs/HTTP_API.md)")
      ->option_text("ADDRESS:PORT");
  serve.add_option("--allow-print", options.allow_print,
                   "With --http: a printer POST /print may send to, or with queue:NAME a spooler queue it may "
                   "print through (repeatable; printing is off without it)")
      ->option_text("ADDRESS[:PORT]|queue:NAME");
  serve.add_option("--token-file", options.token_file,
                   "With --allow-print: a file whose first line is the bearer token POST /print needs")
      ->option_text("FILE");
  serve.add_option("--allow-origin", options.allow_origin,
                   "With --http: the one web origin whose pages may call the interface (no CORS without it)")
      ->option_text("ORIGIN");
  serve.add_option("--http-timeout", options.http_timeout,
                   "With --http: a request must be in within so long, plus 1 s per MiB of its body received, "
                   "a connection silent so long is closed, and /render stops drawing after so long (default 10)")
      ->check(CLI::Range(1.0, 3600.0))
      ->option_text("SECONDS");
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

Result<int> run_serve(const ServeCommandOptions& options, const QueueSender& send_to_queue) {
  serve::ServeOptions settings;
  Result<serve::ListenAddress> address =
      options.listen ? serve::parse_listen_address(*options.listen) : Result<serve::ListenAddress>(serve::ListenAddress{});
  if (!address) return Error{address.error().kind, "--listen: " + address.error().message};
  settings.listen = *address;
  // The raw port is served when --listen is given or when --http is not, so --http on its own
  // serves HTTP only. Without --listen, the address keeps ListenAddress's defaults.
  settings.raw_port = options.listen || !options.http;
  std::optional<HttpSetup> http;
  if (options.http) {
    Result<HttpSetup> setup = http_setup(options, send_to_queue);
    if (!setup) return setup.error();
    http = std::move(setup).value();
  }
  Result<render::TicketGeometry> geometry = geometry_of(options);
  if (!geometry) return geometry.error();
  settings.geometry = *geometry;
  settings.reply = options.reply;
  settings.directory = options.directory;
  // Rounds to the nearest millisecond, so the smallest value the options allow, 0.001 s, becomes 1
  // ms, and 5 s becomes 5000 ms.
  auto milliseconds = [](double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000 + 0.5));
  };
  settings.first_byte_timeout = milliseconds(options.first_byte_timeout);
  settings.idle_timeout = milliseconds(options.idle_timeout);
  // The server may hold as many jobs at once as there are connections allowed.
  settings.largest_concurrent_jobs = static_cast<std::size_t>(options.max_connections);

  // Both ends are non-blocking, so the handler's write never waits. The read end goes to the
  // server, which polls it.
  if (pipe2(stop_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    return Error{ErrorKind::cannot_open, std::string("pipe: ") + std::strerror(errno)};
  }
  serve::JobServer server(settings, stop_pipe[0]);
  // The handlers are installed only after the server has opened, so a signal that comes earlier
  // still ends the process the default way.
  if (Result<void> opened = server.open(); !opened) return opened.error();
  struct sigaction action {};
  action.sa_handler = request_stop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A peer that closes its connection makes a write fail with an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  // Past a file size limit a write fails and is reported, as on a full disk.
  std::signal(SIGXFSZ, SIG_IGN);

  // Each finished job's console line is flushed at once, so a reader on a pipe sees it when it
  // happens.
  const auto tell_job = [](const serve::JobRecord& job) {
    std::fputs(serve::console_line(job).c_str(), stdout);
    std::fflush(stdout);
  };
  const auto tell = [](const std::string& note) {
    std::printf("%s\n", note.c_str());
    std::fflush(stdout);
  };
  // The first lines name the ports, so a caller that asked for port 0 can connect.
  if (settings.raw_port) {
    std::printf("listening on %s, jobs to %s\n", posix::host_port_text(address->host, server.port()).c_str(),
                options.directory.c_str());
  }
  std::optional<http::HttpApi> api;
  std::optional<http::HttpDaemon> daemon;
  if (http) {
    // share_descriptors hands the daemon the server's take_slot and give_slot to call. The API and
    // daemon live on this stack frame for as long as the server runs.
    api.emplace(server, http->api, http_services(http->targets, tell_job));
    daemon.emplace(*api, http->limits, tell);
    daemon->share_descriptors([&server] { return server.take_slot(); }, [&server] { server.give_slot(); });
    // If the daemon cannot start, the command returns the error before the job server runs.
    if (Result<void> started = daemon->start(http->listener.socket); !started) {
      return Error{started.error().kind, "--http: " + started.error().message};
    }
    std::printf("http on %s, jobs to %s\n", posix::host_port_text(http->address.host, http->listener.port).c_str(),
                options.directory.c_str());
  }
  std::fflush(stdout);
  // The fonts are set up before anything is drawn, so that the files they
  // keep are counted in the base of the descriptor budget.
  raster::prepare_fonts();
  // Returns once the server stops, which a byte on the stop pipe asks for.
  server.run(tell_job, tell);
  // Requests still on their way end before the jobs' server goes.
  if (daemon) daemon->stop();
  std::printf("stopped\n");
  std::fflush(stdout);
  return 0;
}


namespace {

class ServeCommand final : public Command {
 public:
  explicit ServeCommand(CLI::App& serve) { add_serve_options(serve, options_); }

  // When a spooler tool can take over and a queue appears in --allow-print, the whole server runs
  // in that tool. If hand_over returns no status, the server runs here with this tool's queue
  // sender.
  Result<int> run() override {
    const ToolSpooler& spooler = tool_spooler();
    // A server that prints through a queue runs whole in the tool that
    // speaks to the spooler.
    if (spooler.hand_over && allows_a_queue(options_)) {
      if (std::optional<int> status = spooler.hand_over()) return *status;
    }
    return run_serve(options_, spooler.send_to_queue);
  }

 private:
  ServeCommandOptions options_;
};

}  // namespace

std::unique_ptr<Command> make_serve_command(CLI::App& subcommand) {
  return std::make_unique<ServeCommand>(subcommand);
}

}  // namespace karvel::cli
