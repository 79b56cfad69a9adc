#pragma once
// `karvel serve` run as a child process on a loopback port it picks
// itself: the test learns the port from its first line.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace karvel::test {

class ServeProcess {
 public:
  // Starts `karvel serve --listen 127.0.0.1:0 --out DIR` with `extra`.
  ServeProcess(const std::string& directory, const std::vector<std::string>& extra = {});
  ~ServeProcess();
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  std::uint16_t port() const { return port_; }
  // Lowers one of its resource limits (RLIMIT_NOFILE, RLIMIT_FSIZE) while it runs.
  void limit(int resource, unsigned long value);
  // Reads its output until it holds `count` lines containing `text`, for
  // at most `timeout_ms`; whether it got there.
  bool wait_for(const std::string& text, int count = 1, int timeout_ms = 10000);
  // Sends SIGTERM and waits (at most about ten seconds); the exit status,
  // -1 when it did not exit by itself.
  int stop();
  // Everything it wrote on standard output, complete once stopped.
  const std::string& output() const { return output_; }

 private:
  void read_output(int timeout_ms);

  pid_t pid_ = -1;
  int out_ = -1;
  std::uint16_t port_ = 0;
  std::string output_;
};

// Connects to 127.0.0.1:port, sends `job`, shuts the sending side and
// returns every byte that comes back until the server closes.
std::string exchange(std::uint16_t port, const std::string& job);

}  // namespace karvel::test
