#pragma once
// Where the virtual printer listens: a numeric IPv4 or IPv6 address and a
// port, "127.0.0.1:9100" or "[::1]:9100". Names are never looked up.

#include <cstdint>
#include <string>
#include <string_view>

#include "error/result.h"
#include "posix/host_port.h"

namespace karvel::serve {

struct ListenAddress {
  std::string host = std::string(posix::default_printer_host);
  std::uint16_t port = posix::default_printer_port;  // 0: any free port
};

// Read by posix::parse_host_port; fails unless the host is a numeric
// address and a port is given. Written back by posix::host_port_text.
Result<ListenAddress> parse_listen_address(std::string_view text);

// A listening socket and the port it got when 0 was asked.
struct Listener {
  int socket = -1;
  std::uint16_t port = 0;
};
Result<Listener> open_listener(const ListenAddress& address);

}  // namespace karvel::serve
