/*
 * Runs the loopback test printers. LoopbackServer binds a port, listens, and starts a thread that
 * accepts one client and appends everything it reads to bytes_. received() joins that thread
 * before returning bytes_, so the bytes are read only once the thread has stopped writing them.
 * ClosedPort binds but never listens, so connections to it are refused.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace karvel::test {
namespace {

// Ten seconds per poll: with no client, or an idle one, serve() returns instead of blocking the
// join.
constexpr int wait_ms = 10000;

// A TCP socket bound to 127.0.0.1 on a port the system picks.
int bind_loopback(std::uint16_t& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname then reads back which one.
  address.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    throw std::runtime_error("bind failed");
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

bool readable(int fd) {
  pollfd waiting{fd, POLLIN, 0};
  return ::poll(&waiting, 1, wait_ms) == 1;
}

}  // namespace

LoopbackServer::LoopbackServer() {
  listener_ = bind_loopback(port_);
  if (::listen(listener_, 1) != 0) throw std::runtime_error("listen failed");
  thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  // Joining here waits up to wait_ms when no client ever connected.
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
}

void LoopbackServer::serve() {
  if (!readable(listener_)) return;
  int client = ::accept(listener_, nullptr, nullptr);
  if (client < 0) return;
  char buffer[65536];
  while (readable(client)) {
    ssize_t n = ::read(client, buffer, sizeof buffer);
    // Zero means the client closed; below zero is a read error; either ends the capture.
    if (n <= 0) break;
    bytes_.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(client);
}

std::string LoopbackServer::received() {
  if (thread_.joinable()) thread_.join();
  return bytes_;
}

ClosedPort::ClosedPort() { socket_ = bind_loopback(port_); }

ClosedPort::~ClosedPort() { ::close(socket_); }

}  // namespace karvel::test
