#pragma once
// What the system knows of a TCP connection's progress: how many bytes the
// peer acknowledged, and how the connection ended. The count holds after a
// reset too, when the send queue no longer says anything.

#include <cstdint>
#include <optional>

namespace karvel::rawsend {

enum class PeerEnd {
  open,    // still up both ways
  closed,  // the peer sent its end of stream (FIN)
  reset,   // the peer reset the connection, or it is gone
};

struct TcpProgress {
  std::uint64_t acknowledged = 0;  // data bytes the peer acknowledged since the connection began
  PeerEnd end = PeerEnd::open;
};

// nullopt where the system cannot tell (no TCP_INFO, or not a TCP socket).
std::optional<TcpProgress> tcp_progress(int socket_fd);

}  // namespace karvel::rawsend
