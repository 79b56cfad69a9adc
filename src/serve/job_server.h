#pragma once
// The virtual printer: listens on a raw port, takes each connection as one
// job until the peer closes it, and keeps what a printer would have printed
// in a directory (serve/received_job.h). Connections are served at the same
// time, each on its own thread, up to a limit; a peer beyond it is refused
// at once, and said so. A peer that sends nothing for a while is let go, so
// silent connections cannot keep the slots. It never writes to a peer
// unless a reply text is set; then that text goes back after each job.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "error/result.h"
#include "render/job_renderer.h"
#include "serve/job_files.h"
#include "serve/job_folder.h"
#include "serve/listen_address.h"
#include "serve/received_job.h"

namespace karvel::serve {

struct ServeOptions {
  ListenAddress listen;
  std::string directory;
  std::optional<std::string> reply;
  render::TicketGeometry geometry;
  // A connection that sends no byte for so long is closed: before its
  // first byte (no job is made), and between bytes (the job is cut off).
  std::chrono::milliseconds first_byte_timeout{5000};
  std::chrono::milliseconds idle_timeout{30000};
  std::size_t largest_concurrent_jobs = 64;
  // false: no raw port; jobs come only through start_job (the HTTP interface).
  bool raw_port = true;
};

class JobServer {
 public:
  // `stop_fd` becomes readable when the server should stop (a pipe the
  // signal handler writes to); it is only polled, never read.
  JobServer(ServeOptions options, int stop_fd);
  ~JobServer();
  JobServer(const JobServer&) = delete;
  JobServer& operator=(const JobServer&) = delete;

  // Opens the folder and binds. `port()` then tells the port bound.
  Result<void> open();
  std::uint16_t port() const { return port_; }

  // Serves until the stop descriptor is readable, then ends the jobs in
  // progress (logged as cut off) and returns. `on_job` hears of each job,
  // `on_note` of each connection that made no job (refused, silent), one
  // at a time.
  using JobReport = std::function<void(const JobRecord&)>;
  using NoteReport = std::function<void(const std::string&)>;
  void run(const JobReport& on_job, const NoteReport& on_note);

  // A job that arrives some other way than the raw port (the HTTP
  // interface) is made in the same folder, fed and finished by its caller,
  // then logged and told of exactly as a connection's job.
  std::unique_ptr<ReceivedJob> start_job();
  JobRecord log_job(ReceivedJob& job, const JobSummary& summary, const std::string& peer, bool cut_off,
                    const std::string& cut_reason, const JobReport& on_job);

  const JobFolder& folder() const { return folder_; }
  // The descriptor budget, shared by the raw port's connections and any
  // other (the HTTP interface's): each holds room for a job's files while
  // it is open. `take_slot` fails when the limit (`ulimit -n`) leaves no
  // such room, so a job never runs out of descriptors halfway.
  bool take_slot();
  void give_slot();

  // Whether job `number` is still arriving (made, not yet logged).
  bool in_progress(unsigned number) const { return folder_.in_progress(number); }

 private:
  void serve_connection(int socket, const std::string& peer, const JobReport& on_job, const NoteReport& on_note);
  void send_reply(int socket) const;
  std::size_t jobs_the_descriptors_allow() const;

  ServeOptions options_;
  JobFolder folder_;
  int stop_fd_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<long> base_descriptors_{0};  // open when it started serving
  std::atomic<std::size_t> slots_{0};  // connections open, of either kind
  std::mutex report_mutex_;
};

}  // namespace karvel::serve
