#pragma once
// A one-connection TCP server on 127.0.0.1, on a port the system picks: it
// accepts one client and keeps every byte until the client closes. Every
// wait is bounded, so a test can never hang on it.

#include <cstdint>
#include <string>
#include <thread>

namespace karvel::test {

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t port() const { return port_; }
  // Waits for the client to close (at most about ten seconds); the bytes it sent.
  std::string received();

 private:
  void serve();

  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::string bytes_;
  std::thread thread_;
};

// A port on 127.0.0.1 that refuses connections: bound, never listening,
// held until destruction so nobody else takes it meanwhile.
class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  int socket_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace karvel::test
