#include "serve/job_server.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <list>
#include <memory>
#include <thread>
#include <vector>

#include "posix/host_port.h"
#include "serve/job_record_text.h"
#include "serve/received_job.h"

namespace karvel::serve {
namespace {

constexpr std::size_t read_size = 64 * 1024;
// What one job holds open at most: its socket, its job file, its findings,
// and a picture made and opened again by the encoder (an HTTP request's
// scratch file and the picture it sends count the same). Jobs start only
// while the descriptor limit leaves room for them and some spare (for
// accepting, the sanitizers' own, and the font set-up, which opens its
// configuration and font files while a ticket's text is first drawn), so a
// job never runs out halfway; further peers wait in the listen queue, and
// are told of.
constexpr long descriptors_per_job = 5;
constexpr long descriptors_spare = 3;
constexpr long descriptors_for_fonts = 4;

long open_descriptors() {
  DIR* listing = ::opendir("/proc/self/fd");
  if (listing == nullptr) return 0;
  long count = -1;  // the listing's own
  while (::readdir(listing) != nullptr) ++count;
  ::closedir(listing);
  return count - 2;  // "." and ".."
}
// A peer that takes no reply byte for this long does not get the rest.
constexpr int reply_timeout_ms = 5000;

std::string peer_text(const sockaddr_storage& peer) {
  return posix::host_port_text(reinterpret_cast<const sockaddr*>(&peer));
}

std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string seconds_text(std::chrono::milliseconds time) {
  const long long ms = time.count();
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
  return std::to_string(ms) + " ms";
}

// Reads the job until the peer closes, the peer falls silent or the server
// stops. The job is made at the first byte, so a peer that sends nothing
// leaves nothing behind.
struct Reception {
  std::unique_ptr<ReceivedJob> job;
  bool cut_off = true;
  std::string cut_reason;
};

}  // namespace

JobServer::JobServer(ServeOptions options, int stop_fd) : options_(std::move(options)), stop_fd_(stop_fd) {}

JobServer::~JobServer() {
  if (listener_ >= 0) close(listener_);
}

Result<void> JobServer::open() {
  if (Result<void> opened = folder_.open(options_.directory); !opened) return opened;
  if (!options_.raw_port) return {};
  Result<Listener> listener = open_listener(options_.listen);
  if (!listener) return listener.error();
  listener_ = listener->socket;
  port_ = listener->port;
  return {};
}

bool JobServer::take_slot() {
  const std::size_t allowed = jobs_the_descriptors_allow();
  std::size_t used = slots_.load();
  do {
    if (used >= allowed) return false;
  } while (!slots_.compare_exchange_weak(used, used + 1));
  return true;
}

void JobServer::give_slot() { --slots_; }

std::size_t JobServer::jobs_the_descriptors_allow() const {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  const long room = static_cast<long>(limit.rlim_cur) - base_descriptors_ - descriptors_spare - descriptors_for_fonts;
  return static_cast<std::size_t>(std::max(1L, room / descriptors_per_job));
}

void JobServer::run(const JobReport& on_job, const NoteReport& on_note) {
  struct Connection {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::list<Connection> connections;
  bool out_of_descriptors = false;
  bool told_of_waiting = false;
  // What is open now (the HTTP interface's sockets, the fonts' set-up) is
  // the base every connection's room is counted above.
  base_descriptors_ = open_descriptors();
  for (;;) {
    // At the limit of connections a peer is taken only to be refused; below
    // it, but with no descriptors for one more job (the HTTP interface's
    // connections take theirs from the same budget), peers wait their turn.
    const std::size_t allowed = jobs_the_descriptors_allow();
    const bool wait = slots_.load() >= allowed && connections.size() < options_.largest_concurrent_jobs;
    if (wait && !told_of_waiting) {
      pollfd pending{listener_, POLLIN, 0};
      if (poll(&pending, 1, 0) == 1) {
        told_of_waiting = true;
        const std::lock_guard<std::mutex> lock(report_mutex_);
        on_note("the descriptor limit allows " + std::to_string(allowed) +
                " jobs at once: further peers wait their turn");
      }
    }
    pollfd waits[2] = {{wait ? -1 : listener_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    if (poll(waits, 2, out_of_descriptors || wait ? 20 : 1000) < 0 && errno != EINTR) break;
    for (auto c = connections.begin(); c != connections.end();) {
      if (!c->done->load()) {
        ++c;
        continue;
      }
      c->thread.join();
      c = connections.erase(c);
      give_slot();
    }
    if (waits[1].revents != 0) break;
    if ((waits[0].revents & POLLIN) == 0) continue;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int s = accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (s < 0) {
      // Out of descriptors: the peer waits in the listen queue until a job
      // ends; said once, not once a turn.
      if ((errno == EMFILE || errno == ENFILE) && !out_of_descriptors) {
        out_of_descriptors = true;
        const std::lock_guard<std::mutex> lock(report_mutex_);
        on_note(std::string("cannot take a connection: ") + std::strerror(errno) + "; waiting for a job to end");
      }
      if (out_of_descriptors) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;  // or the peer gave up meanwhile
    }
    out_of_descriptors = false;
    if (connections.size() >= options_.largest_concurrent_jobs) {
      close(s);
      const std::lock_guard<std::mutex> lock(report_mutex_);
      on_note("refused a connection from " + peer_text(peer) + ": " + std::to_string(connections.size()) +
              " connections open, the most it takes at once");
      continue;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    ++slots_;
    connections.push_back({std::thread([this, s, name = peer_text(peer), done, &on_job, &on_note] {
                             serve_connection(s, name, on_job, on_note);
                             done->store(true);
                           }),
                           done});
  }
  for (Connection& c : connections) c.thread.join();
}

void JobServer::serve_connection(int socket, const std::string& peer, const JobReport& on_job,
                                 const NoteReport& on_note) {
  Reception got;
  JobSummary summary;
  // Whatever a job does, it must not take the server and the other jobs with it.
  try {
    std::vector<char> buffer(read_size);
    for (;;) {
      const auto timeout = got.job ? options_.idle_timeout : options_.first_byte_timeout;
      pollfd waits[2] = {{socket, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
      const int ready = poll(waits, 2, static_cast<int>(timeout.count()));
      if (ready < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (ready == 0) {
        got.cut_reason = "no byte for " + seconds_text(timeout);
        break;
      }
      if (waits[0].revents == 0) break;  // asked to stop
      const ssize_t n = recv(socket, buffer.data(), buffer.size(), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        got.cut_off = n < 0;
        break;
      }
      if (!got.job) got.job = std::make_unique<ReceivedJob>(folder_, options_.geometry);
      got.job->take(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    if (got.job) summary = got.job->finish();
  } catch (const std::exception& e) {
    summary.failure = Error{ErrorKind::write_failed, e.what()};
  }
  if (!got.cut_off && options_.reply) send_reply(socket);
  close(socket);
  if (!got.job) {
    const std::lock_guard<std::mutex> lock(report_mutex_);
    if (!got.cut_reason.empty()) {
      on_note("connection from " + peer + " sent nothing in " + seconds_text(options_.first_byte_timeout) +
              ": closed, no job");
    } else if (!got.cut_off) {
      on_note("connection from " + peer + " closed without a byte: no job");
    }
    return;
  }
  log_job(*got.job, summary, peer, got.cut_off, got.cut_reason, on_job);
}

std::unique_ptr<ReceivedJob> JobServer::start_job() { return std::make_unique<ReceivedJob>(folder_, options_.geometry); }

JobRecord JobServer::log_job(ReceivedJob& job, const JobSummary& summary, const std::string& peer, bool cut_off,
                             const std::string& cut_reason, const JobReport& on_job) {
  JobRecord record;
  record.number = job.number();
  record.peer = peer;
  record.finished = utc_now();
  record.cut_off = cut_off;
  record.cut_reason = cut_reason;
  record.bytes = summary.bytes;
  record.tickets = summary.tickets;
  record.findings = summary.findings;
  record.failure = summary.failure;
  const std::lock_guard<std::mutex> lock(report_mutex_);
  if (record.number == 0) {
    record.log_failure = Error{ErrorKind::write_failed, "the job has no number"};
  } else if (Result<void> logged = folder_.append_log(log_line(record)); !logged) {
    record.log_failure = logged.error();
  }
  // Logged or not, it has stopped arriving: its files say what it is.
  folder_.job_done(record.number);
  on_job(record);
  return record;
}

void JobServer::send_reply(int socket) const {
  std::string_view rest = *options_.reply;
  while (!rest.empty()) {
    pollfd wait{socket, POLLOUT, 0};
    if (poll(&wait, 1, reply_timeout_ms) <= 0) return;
    const ssize_t sent = send(socket, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(sent));
  }
}

}  // namespace karvel::serve
