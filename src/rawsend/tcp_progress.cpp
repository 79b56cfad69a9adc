#include "rawsend/tcp_progress.h"

#include <sys/socket.h>

#include <cstddef>
#if defined(__linux__)
#include <linux/tcp.h>
#include <netinet/in.h>
#endif

namespace karvel::rawsend {
namespace {

// The kernel's connection states (include/net/tcp_states.h); linux/tcp.h
// does not name them, and netinet/tcp.h, which does, clashes with it.
enum KernelTcpState : unsigned char {
  time_wait = 6,
  close = 7,
  close_wait = 8,
  last_ack = 9,
  closing = 11,
};

}  // namespace

std::optional<TcpProgress> tcp_progress(int socket_fd) {
#if defined(__linux__)
  tcp_info info{};
  socklen_t length = sizeof info;
  if (::getsockopt(socket_fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return std::nullopt;
  // tcpi_bytes_acked came with Linux 4.1; an older kernel fills less.
  if (length < offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked) return std::nullopt;
  TcpProgress progress;
  progress.acknowledged = info.tcpi_bytes_acked;
  switch (info.tcpi_state) {
    case close_wait:
    case last_ack:
    case time_wait:
    case closing:
      progress.end = PeerEnd::closed;
      break;
    case close:
      progress.end = PeerEnd::reset;
      break;
    default:
      progress.end = PeerEnd::open;
      break;
  }
  return progress;
#else
  (void)socket_fd;
  return std::nullopt;
#endif
}

}  // namespace karvel::rawsend
