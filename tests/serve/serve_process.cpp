/*
 * Runs `karvel serve` as a child process on a loopback port chosen by the system, with its
 * standard output piped back into output_. The constructor learns the port from the first line of
 * that output. read_output accumulates later output, and wait_for and stop both rely on it. limit
 * lowers a resource limit of the running child. stop ends the child with SIGTERM and returns its
 * exit status, while the destructor kills whatever is still running. exchange acts as one client:
 * it sends a job and returns the server's reply.
 */
#include "serve_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace karvel::test {

ServeProcess::ServeProcess(const std::string& directory, const std::vector<std::string>& extra) {
  std::vector<std::string> args = {KARVEL_CLI_PATH, "serve", "--listen", "127.0.0.1:0", "--out", directory};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  // argv points into the strings held by args, so args must outlive posix_spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the pipe's write end, and the child does not keep the read
  // end.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end so that, once the child exits, reads see the end of output
  // instead of waiting.
  close(pipe_fds[1]);
  out_ = pipe_fds[0];
  if (failed != 0) throw std::runtime_error("cannot start karvel serve");
  // "listening on 127.0.0.1:PORT, jobs to DIR"
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (output_.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) read_output(100);
  const std::string prefix = "listening on 127.0.0.1:";
  if (output_.rfind(prefix, 0) != 0) throw std::runtime_error("karvel serve said: " + output_);
  // stoi stops at the comma after the port number.
  port_ = static_cast<std::uint16_t>(std::stoi(output_.substr(prefix.size())));
}

ServeProcess::~ServeProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
}

void ServeProcess::limit(int resource, unsigned long value) {
  const rlimit lowered{value, value};
  // Soft and hard limits are both lowered on the running child. The child cannot raise them back.
  if (prlimit(pid_, static_cast<__rlimit_resource>(resource), &lowered, nullptr) != 0) {
    throw std::runtime_error("cannot lower a limit of karvel serve");
  }
}

bool ServeProcess::wait_for(const std::string& text, int count, int timeout_ms) {
  auto seen = [&] {
    int n = 0;
    // Occurrences are counted without overlap across all output so far, so count 3 needs three
    // separate matches.
    for (std::size_t at = output_.find(text); at != std::string::npos; at = output_.find(text, at + text.size())) ++n;
    return n >= count;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!seen() && std::chrono::steady_clock::now() < deadline) read_output(50);
  return seen();
}

void ServeProcess::read_output(int timeout_ms) {
  pollfd wait{out_, POLLIN, 0};
  if (poll(&wait, 1, timeout_ms) <= 0) return;
  char buffer[4096];
  const ssize_t got = read(out_, buffer, sizeof buffer);
  if (got > 0) output_.append(buffer, static_cast<std::size_t>(got));
  // At the end of the output poll no longer waits; the caller's loop must.
  if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Output is read while waiting so that a full pipe cannot block the exiting child. After the exit,
// up to ten short reads collect what is left. It returns -1 if the child has not exited within 10
// s or exited by a signal.
int ServeProcess::stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    read_output(100);
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Clearing pid_ keeps the destructor from killing or waiting on a reaped process.
      pid_ = -1;
      for (int j = 0; j < 10; ++j) read_output(10);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  }
  return -1;
}

std::string exchange(std::uint16_t port, const std::string& job) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string back;
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      send(s, job.data(), job.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(job.size())) {
    // Shutting down the write side tells the server the job has ended, while the reply can still
    // be read.
    shutdown(s, SHUT_WR);
    // Reading ends when the server closes, on an error, or after 10 s of silence. If connect or
    // send failed, the reply stays empty.
    for (;;) {
      pollfd wait{s, POLLIN, 0};
      if (poll(&wait, 1, 10000) <= 0) break;
      char buffer[4096];
      const ssize_t got = recv(s, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      back.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(s);
  return back;
}

}  // namespace karvel::test
