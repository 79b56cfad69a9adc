#pragma once
// How much of what was written to a TCP socket the peer has not yet
// acknowledged. Bytes written minus this are bytes the printer really took.

#include <cstdint>
#include <optional>

namespace karvel::rawsend {

// Bytes still in the socket's send queue (written, not yet acknowledged by
// the peer); nullopt where the system cannot tell, or when the connection
// has failed and its queue no longer says anything.
std::optional<std::uint64_t> unacknowledged_bytes(int socket_fd);

}  // namespace karvel::rawsend
