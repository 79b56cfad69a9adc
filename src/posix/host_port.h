#pragma once
// An address and port as every part writes them, said once: "host:port",
// an IPv6 address in brackets, "[::1]:9100". The raw-port sender, the
// virtual printer and the window's printer link all write it here.

#include <cstdint>
#include <string>
#include <string_view>

namespace karvel::posix {

inline std::string host_port_text(std::string_view host, std::uint16_t port) {
  std::string text = host.find(':') != std::string_view::npos ? "[" + std::string(host) + "]" : std::string(host);
  return text + ":" + std::to_string(port);
}

}  // namespace karvel::posix
