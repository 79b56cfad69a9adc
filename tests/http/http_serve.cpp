/*
 * Runs the server as a child process for one test, with a folder of its own and its state home
 * pointed into that folder, and gives the tests two ways to reach it: an httplib client and a bare
 * socket. The constructor starts the server on a system-chosen HTTP port and reads the number back
 * from its output. The destructor stops the server before it restores the environment. The free
 * helpers produce a start-up job and list the job files the server wrote.
 */
#include "http_serve.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace karvel::test {

HttpServe::HttpServe(const std::vector<std::string>& extra) {
  ::mkdir(folder_.file("out").c_str(), 0700);
  // Jobs printed through the interface go to a job log of the test's own.
  if (const char* old = ::getenv("XDG_STATE_HOME")) saved_state_ = old;
  ::setenv("XDG_STATE_HOME", folder_.file("state").c_str(), 1);
  // Port 0 lets the system pick a free port; the server then prints the one it got.
  std::vector<std::string> args = {"--http", "127.0.0.1:0"};
  args.insert(args.end(), extra.begin(), extra.end());
  process_ = std::make_unique<ServeProcess>(folder_.file("out"), args);
  const std::string said = "http on 127.0.0.1:";
  if (!process_->wait_for(said)) throw std::runtime_error("no HTTP port said: " + process_->output());
  const std::string& output = process_->output();
  http_port_ = static_cast<std::uint16_t>(std::stoi(output.substr(output.find(said) + said.size())));
}

HttpServe::~HttpServe() {
  // The server is stopped first, so it never runs with the state home already restored.
  process_.reset();
  if (saved_state_) ::setenv("XDG_STATE_HOME", saved_state_->c_str(), 1);
  else ::unsetenv("XDG_STATE_HOME");
}

httplib::Client HttpServe::client() const {
  httplib::Client client("127.0.0.1", http_port_);
  client.set_connection_timeout(5);
  client.set_read_timeout(20);
  client.set_write_timeout(20);
  return client;
}

// A failed connect is only recorded; callers check connected() or see send() fail.
RawClient::RawClient(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

RawClient::~RawClient() { ::close(fd_); }

bool RawClient::send(std::string_view bytes) {
  // MSG_NOSIGNAL makes a send on a connection the server closed return false instead of raising
  // SIGPIPE in the test; a partial send also counts as false.
  return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string RawClient::read_until_closed(std::chrono::milliseconds wait, bool* closed) {
  std::string got;
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    // A timeout ends the read without touching *closed; a wait of 0 ms just drains what has
    // already arrived.
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) break;
    char buffer[4096];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    // Both an orderly close (0) and an error such as a reset count as closed; *closed is only ever
    // set, never cleared.
    if (n <= 0) {
      if (closed) *closed = true;
      break;
    }
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

const std::string& startup_job() {
  // Built once per test process on first use; if `karvel job` fails, the exception escapes and the
  // next call tries again.
  static const std::string job = [] {
    const CliRun run = run_karvel({"job"});
    if (run.exit_status != 0) throw std::runtime_error("karvel job: " + run.err);
    return run.out;
  }();
  return job;
}

std::vector<std::string> job_files(const HttpServe& serve) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(serve.out("").c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) {
    if (std::string(entry->d_name).rfind("job-", 0) == 0) names.push_back(entry->d_name);
  }
  ::closedir(listing);
  // readdir gives no order, so the names are sorted for stable comparisons.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace karvel::test
