#include "serve/job_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <list>
#include <memory>
#include <thread>
#include <vector>

#include "serve/job_record_text.h"
#include "serve/received_job.h"

namespace karvel::serve {
namespace {

constexpr std::size_t read_size = 64 * 1024;
// A peer that takes no reply byte for this long does not get the rest.
constexpr int reply_timeout_ms = 5000;
constexpr std::size_t largest_concurrent_jobs = 64;

std::string peer_text(const sockaddr_storage& peer) {
  char host[INET6_ADDRSTRLEN] = "?";
  std::uint16_t port = 0;
  if (peer.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&peer);
    inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    port = ntohs(in->sin_port);
  } else if (peer.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&peer);
    inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
    port = ntohs(in6->sin6_port);
  }
  return address_text(host, port);
}

std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// "job-12.prn" -> 12; 0 for any other name.
unsigned job_number(const std::string& name) {
  constexpr std::string_view prefix = "job-", suffix = ".prn";
  if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return 0;
  }
  unsigned n = 0;
  for (char c : name.substr(prefix.size(), name.size() - prefix.size() - suffix.size())) {
    if (c < '0' || c > '9' || n > 100'000'000) return 0;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  return n;
}

}  // namespace

JobServer::JobServer(ServeOptions options, int stop_fd) : options_(std::move(options)), stop_fd_(stop_fd) {}

JobServer::~JobServer() {
  if (listener_ >= 0) close(listener_);
}

std::optional<std::string> JobServer::open() {
  Listener listener = open_listener(options_.listen);
  if (listener.socket < 0) return listener.error;
  listener_ = listener.socket;
  port_ = listener.port;
  return std::nullopt;
}

// Numbers go on after the jobs already in the directory, so a restart
// never overwrites them.
unsigned JobServer::first_free_number() const {
  unsigned highest = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(options_.directory, error)) {
    highest = std::max(highest, job_number(entry.path().filename().string()));
  }
  return highest + 1;
}

void JobServer::run(const std::function<void(const JobRecord&)>& on_job) {
  struct Connection {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::list<Connection> connections;
  unsigned next = first_free_number();
  for (;;) {
    // At most so many jobs at once; further peers wait in the listen queue.
    const bool room = connections.size() < largest_concurrent_jobs;
    pollfd waits[2] = {{room ? listener_ : -1, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    if (poll(waits, 2, 1000) < 0 && errno != EINTR) break;
    for (auto c = connections.begin(); c != connections.end();) {
      if (!c->done->load()) {
        ++c;
        continue;
      }
      c->thread.join();
      c = connections.erase(c);
    }
    if (waits[1].revents != 0) break;
    if ((waits[0].revents & POLLIN) == 0) continue;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int s = accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (s < 0) {
      // Out of descriptors: wait for jobs to end rather than spin.
      if (errno == EMFILE || errno == ENFILE) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;  // or the peer gave up meanwhile
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    const unsigned number = next++;
    connections.push_back({std::thread([this, s, name = peer_text(peer), number, done, &on_job] {
                             serve_connection(s, name, number, on_job);
                             done->store(true);
                           }),
                           done});
  }
  for (Connection& c : connections) c.thread.join();
}

void JobServer::serve_connection(int socket, std::string peer, unsigned number,
                                 const std::function<void(const JobRecord&)>& on_job) {
  JobRecord record;
  record.cut_off = true;
  JobSummary summary;
  // Whatever a job does, it must not take the server and the other jobs with it.
  try {
    summary = receive(socket, number, record.cut_off);
  } catch (const std::exception& e) {
    summary.error = e.what();
  }
  if (!record.cut_off && options_.reply) send_reply(socket);
  close(socket);
  record.number = number;
  record.peer = std::move(peer);
  record.finished = utc_now();
  record.bytes = summary.bytes;
  record.tickets = summary.tickets;
  record.findings = summary.findings;
  record.error = summary.error;
  const std::lock_guard<std::mutex> lock(report_mutex_);
  append_to_log(record);
  on_job(record);
}

JobSummary JobServer::receive(int socket, unsigned number, bool& cut_off) {
  ReceivedJob job(options_.directory, number, options_.geometry);
  std::vector<char> buffer(read_size);
  for (;;) {
    pollfd waits[2] = {{socket, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    if (poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (waits[0].revents == 0) break;  // asked to stop
    const ssize_t got = recv(socket, buffer.data(), buffer.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      cut_off = got < 0;
      break;
    }
    job.take(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
  return job.finish();
}

void JobServer::append_to_log(JobRecord& record) const {
  const std::string path = options_.directory + "/jobs.log";
  std::FILE* log = std::fopen(path.c_str(), "a");
  const std::string line = log_line(record);
  const bool written = log != nullptr && std::fwrite(line.data(), 1, line.size(), log) == line.size();
  if ((log == nullptr || std::fclose(log) != 0 || !written) && record.error.empty()) {
    record.error = path + ": " + std::strerror(errno);
  }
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
