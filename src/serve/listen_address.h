#pragma once
// Where the virtual printer listens: a numeric IPv4 or IPv6 address and a
// port, "127.0.0.1:9100" or "[::1]:9100". Names are never looked up.

#include <cstdint>
#include <string>
#include <string_view>

#include "error/result.h"

namespace karvel::serve {

struct ListenAddress {
  std::string host = "127.0.0.1";
  std::uint16_t port = 9100;  // 0: any free port
};

// Fails when the text is not a numeric address with a port.
Result<ListenAddress> parse_listen_address(std::string_view text);

// "host:port", or "[host]:port" for IPv6.
std::string address_text(std::string_view host, std::uint16_t port);

// A listening socket and the port it got when 0 was asked.
struct Listener {
  int socket = -1;
  std::uint16_t port = 0;
};
Result<Listener> open_listener(const ListenAddress& address);

}  // namespace karvel::serve
