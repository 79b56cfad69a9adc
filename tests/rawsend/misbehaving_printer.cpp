/*
 * Runs a loopback test printer: the constructor opens a listening socket on a port the system
 * picks and a wake pipe, then starts a thread that accepts connections one at a time and handles
 * each by the configured behaviour. Whatever it reads is appended to one shared byte string. The
 * test thread reads that string only through received(), which writes the wake pipe and joins the
 * serving thread first, so the two threads never touch it at once. Every wait is bounded by
 * peer_wait_ms or the pause, and the wake byte is never consumed, so any later wait on the pipe
 * ends at once.
 */
#include "misbehaving_printer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace karvel::test {
namespace {


}  // namespace

MisbehavingPrinter::MisbehavingPrinter(Setup setup) : setup_(std::move(setup)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0 || ::pipe(wake_) != 0) throw std::runtime_error("socket failed");
  // Set before listen: accepted connections inherit it, and the window it
  // advertises is fixed from the start.
  if (setup_.receive_buffer > 0) {
    ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &setup_.receive_buffer, sizeof setup_.receive_buffer);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The address still has port 0 from its zero initialisation, so bind takes a free port chosen by
  // the system, and getsockname reads it back.
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 1) != 0) {
    throw std::runtime_error("bind or listen failed");
  }
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // The thread starts last, once the listener, the pipe and the port it uses are all set.
  thread_ = std::thread([this] { serve(); });
}

MisbehavingPrinter::~MisbehavingPrinter() {
  // Joining the serving thread here ends it before the descriptors it polls are closed.
  received();
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

std::string MisbehavingPrinter::received() {
  if (thread_.joinable()) {
    // The byte stays in the pipe, so the pipe stays readable: a never_read hold ends, and serve
    // returns at its next poll instead of waiting for another peer.
    [[maybe_unused]] ssize_t ignored = ::write(wake_[1], "x", 1);
    thread_.join();
  }
  return bytes_;
}

bool MisbehavingPrinter::wait_readable(int fd, int timeout_ms) const {
  pollfd waiting{fd, POLLIN, 0};
  return ::poll(&waiting, 1, timeout_ms) == 1;
}

// Every connection is served the same way, one after the other, as a
// printer serves its raw port, until the test lets the printer go.
void MisbehavingPrinter::serve() {
  const int peer_wait_ms = setup_.peer_wait_ms;
  for (;;) {
    // A peer that never comes is given up at once when the test is done.
    pollfd connecting[] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // Returns on timeout, on a poll error, or when only the wake pipe is ready; a pending
    // connection is accepted only if the wake byte is not there too.
    if (::poll(connecting, 2, peer_wait_ms) < 1 || (connecting[0].revents & POLLIN) == 0) return;
    if (connecting[1].revents & POLLIN) return;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    serve_one(client);
    ::close(client);
  }
}

void MisbehavingPrinter::serve_one(int client) {
  const int peer_wait_ms = setup_.peer_wait_ms;
  char buffer[65536];
  auto read_some = [&](std::size_t most, int wait_ms) {
    if (!wait_readable(client, wait_ms)) return false;
    // Reading no more than `most` lets reset_after and read_in_bursts stop exactly at their
    // counts.
    const ssize_t n = ::read(client, buffer, std::min(sizeof buffer, most));
    // Zero means the sender shut its side down or closed. This ends the loops below, just as a
    // wait that runs out does.
    if (n <= 0) return false;
    bytes_.append(buffer, static_cast<std::size_t>(n));
    return true;
  };

  switch (setup_.behaviour) {
    case Behaviour::read_all:
    case Behaviour::read_all_and_reply:
      while (read_some(sizeof buffer, peer_wait_ms)) {
      }
      if (!setup_.reply.empty()) {
        // MSG_NOSIGNAL makes a peer that has already gone an error return rather than SIGPIPE. Any
        // non-empty reply is sent for read_all as well as read_all_and_reply.
        [[maybe_unused]] ssize_t ignored = ::send(client, setup_.reply.data(), setup_.reply.size(), MSG_NOSIGNAL);
      }
      break;
    case Behaviour::close_when_idle:
      while (read_some(sizeof buffer, static_cast<int>(setup_.pause.count()))) {
      }
      break;
    case Behaviour::reset_after: {
      // bytes_ counts across connections, so on a first connection with bytes = 100 this reads at
      // most 100 bytes in all, however much is queued.
      while (bytes_.size() < setup_.bytes && read_some(setup_.bytes - bytes_.size(), peer_wait_ms)) {
      }
      // Linger on with a zero timeout makes the close in serve send a reset instead of an orderly
      // end.
      const linger abortive{1, 0};
      ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
      break;
    }
    case Behaviour::close_at_once:
      break;
    case Behaviour::never_read: {
      pollfd released{wake_[0], POLLIN, 0};
      ::poll(&released, 1, peer_wait_ms);
      break;
    }
    case Behaviour::read_in_bursts:
      for (bool open = true; open;) {
        // Each burst reads setup_.bytes more: 256 KiB bursts take a 1 MiB job in four, with a
        // sleep of `pause` after each while the sender's queue fills. The loop ends once a read
        // finds the end or times out.
        const std::size_t burst_end = bytes_.size() + setup_.bytes;
        while (open && bytes_.size() < burst_end) open = read_some(burst_end - bytes_.size(), peer_wait_ms);
        if (open) std::this_thread::sleep_for(setup_.pause);
      }
      break;
  }
}

}  // namespace karvel::test
