#pragma once
// A printer stand-in on 127.0.0.1, on a port the system picks, running on
// its own thread: it serves each connection in turn, behaving well or
// badly on each as asked. Every wait is bounded, so a test can never hang
// on it.

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace karvel::test {

class MisbehavingPrinter {
 public:
  enum class Behaviour {
    read_all,            // reads to the end, then closes
    read_all_and_reply,  // reads to the end, answers `reply`, then closes
    reset_after,         // reads `bytes`, then resets the connection (SO_LINGER 0)
    close_at_once,       // closes as soon as it accepted
    never_read,          // holds the connection open and reads nothing
    read_in_bursts,      // reads `bytes`, pauses `pause`, and again, to the end
    close_when_idle,     // reads to the end, but closes once nothing came for `pause`
  };

  struct Setup {
    Behaviour behaviour = Behaviour::read_all;
    std::size_t bytes = 0;
    std::chrono::milliseconds pause{0};
    int receive_buffer = 0;  // SO_RCVBUF of the accepted connection; 0 keeps the system's
    std::string reply;
    // How long it waits for its peer to connect, and for bytes once
    // connected; a loaded machine may need longer.
    int peer_wait_ms = 10000;
  };

  explicit MisbehavingPrinter(Setup setup);
  ~MisbehavingPrinter();
  MisbehavingPrinter(const MisbehavingPrinter&) = delete;
  MisbehavingPrinter& operator=(const MisbehavingPrinter&) = delete;

  std::uint16_t port() const { return port_; }
  // Waits for the connection on hand to end (a never-reading printer: lets
  // it go first), serves no further one, and returns what every connection
  // sent, in order.
  std::string received();

 private:
  void serve();
  void serve_one(int client);
  bool wait_readable(int fd, int timeout_ms) const;

  Setup setup_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};  // written to release a never-reading printer
  std::uint16_t port_ = 0;
  std::string bytes_;
  std::thread thread_;
};

}  // namespace karvel::test
