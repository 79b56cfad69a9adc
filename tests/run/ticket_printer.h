#pragma once
// A ticket printer stand-in on 127.0.0.1, on a port the system picks, for
// the tests of numbered runs: it serves its raw port one connection after
// another, as a printer does, and keeps the serial of every whole ticket it
// received (a printer prints each ticket whose "<p>" came). Connection k is
// served as `schedule[k]` says (well, after the schedule ends), so a test
// can make it reset in the middle of its second block. Every wait is
// bounded.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace karvel::test {

class TicketPrinter {
 public:
  enum class Behaviour {
    read_all,        // reads to the end, then closes
    reset_after,     // reads `bytes`, then resets the connection
    close_at_once,   // closes as soon as it accepted
    never_read,      // holds the connection and reads nothing until its peer goes
    read_in_bursts,  // reads `bytes`, pauses `pause`, and again, to the end
  };
  struct Serving {
    Behaviour behaviour = Behaviour::read_all;
    std::size_t bytes = 0;
    std::chrono::milliseconds pause{0};
  };

  // `pace`: a pause after every read of a well-behaved connection, for a
  // slow printer.
  explicit TicketPrinter(std::vector<Serving> schedule = {}, std::chrono::milliseconds pace = {});
  ~TicketPrinter();
  TicketPrinter(const TicketPrinter&) = delete;
  TicketPrinter& operator=(const TicketPrinter&) = delete;

  std::uint16_t port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Serials of the whole tickets received so far, in the order they came
  // (0 for a ticket without one); a connection's count once it ended.
  std::vector<std::uint64_t> serials() const;
  int connections() const;
  // Stops serving, after the connection on hand ends.
  void stop();

 private:
  void serve();
  void serve_one(int client, const Serving& serving);

  std::vector<Serving> schedule_;
  std::chrono::milliseconds pace_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::uint64_t> serials_;
  int connections_ = 0;
  std::thread thread_;
};

// The serial a ticket prints: its first text of digits alone.
std::uint64_t serial_of(std::string_view ticket);
// The whole tickets of `bytes` (each up to its "<p>"), as a printer reads them.
std::vector<std::string> whole_tickets(std::string_view bytes);

}  // namespace karvel::test
