#pragma once
// The virtual printer: listens on a raw port, takes each connection as one
// job until the peer closes it, and keeps what a printer would have printed
// in a directory (serve/received_job.h). Connections are served at the same
// time, each on its own thread. It never writes to a peer unless a reply
// text is set; then that text goes back after each job.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "render/job_renderer.h"
#include "serve/listen_address.h"
#include "serve/received_job.h"

namespace karvel::serve {

struct ServeOptions {
  ListenAddress listen;
  std::string directory;
  std::optional<std::string> reply;
  render::TicketGeometry geometry;
};

// What a finished job was, for the log and the console.
struct JobRecord {
  unsigned number = 0;
  std::string peer;      // "127.0.0.1:54321"
  std::string finished;  // UTC, "2026-12-13T17:20:05Z"
  bool cut_off = false;  // the server stopped or the connection failed before the peer closed
  std::uint64_t bytes = 0;
  std::size_t tickets = 0;
  std::size_t findings = 0;
  std::string error;
};

class JobServer {
 public:
  // `stop_fd` becomes readable when the server should stop (a pipe the
  // signal handler writes to); it is only polled, never read.
  JobServer(ServeOptions options, int stop_fd);
  ~JobServer();
  JobServer(const JobServer&) = delete;
  JobServer& operator=(const JobServer&) = delete;

  // Binds; an error text, or nothing. `port()` then tells the port bound.
  std::optional<std::string> open();
  std::uint16_t port() const { return port_; }

  // Serves until the stop descriptor is readable, then ends the jobs in
  // progress (logged as cut off) and returns. `on_job` hears of each job,
  // one at a time.
  void run(const std::function<void(const JobRecord&)>& on_job);

 private:
  void serve_connection(int socket, std::string peer, unsigned number,
                        const std::function<void(const JobRecord&)>& on_job);
  // Reads the job until the peer closes (`cut_off` false) or the server stops.
  JobSummary receive(int socket, unsigned number, bool& cut_off);
  void send_reply(int socket) const;
  void append_to_log(JobRecord& record) const;
  unsigned first_free_number() const;

  ServeOptions options_;
  int stop_fd_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::mutex report_mutex_;
};

}  // namespace karvel::serve
