#pragma once
// A printer's or a listener's address as every part reads and writes it,
// said once: "host:port", an IPv6 address in brackets, "[::1]:9100"; the
// port a printer takes raw jobs on; and the printer a job goes to when no
// address is typed. The command line, the window's printer link, the
// raw-port sender, the virtual printer, its HTTP interface and runs over
// many printers all read and write it here; each adds its own rules (a
// port required, names refused) and says a refusal in its own words.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "error/result.h"

namespace karvel::posix {

inline constexpr std::string_view default_printer_host = "127.0.0.1";
inline constexpr std::uint16_t default_printer_port = 9100;

// The typed address; an empty one means the default printer.
inline std::string printer_host_or_default(std::string_view typed) {
  return std::string(typed.empty() ? default_printer_host : typed);
}

struct HostPort {
  std::string host;                   // without brackets
  std::optional<std::uint16_t> port;  // when the text gives one
};

// "HOST", "HOST:PORT", "[HOST]" or "[HOST]:PORT". A host with more than one
// colon and no brackets is a bare IPv6 address, all host and no port. A
// port is one to five decimal digits up to 65535 (0 among them: a caller
// that takes no port 0 refuses it itself). The host is not looked at
// beyond that. Refused: a port that is no such number, with kind
// bad_value; text without a host, a '[' never closed, or anything but
// ":PORT" after the ']', with kind bad_address. The message says why
// without the text, which each caller names its own way.
inline Result<HostPort> parse_host_port(std::string_view text) {
  std::string_view host = text;
  std::optional<std::string_view> port_text;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return Error{ErrorKind::bad_address, "missing ']'"};
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return Error{ErrorKind::bad_address, "only :PORT may follow ']'"};
      port_text = rest.substr(1);
    }
  } else if (const std::size_t colon = text.find(':');
             colon != std::string_view::npos && text.rfind(':') == colon) {
    host = text.substr(0, colon);
    port_text = text.substr(colon + 1);
  }
  HostPort address;
  if (port_text) {
    unsigned port = 0;
    bool digits = !port_text->empty() && port_text->size() <= 5;
    for (char c : *port_text) {
      digits = digits && c >= '0' && c <= '9';
      if (digits) port = port * 10 + static_cast<unsigned>(c - '0');
    }
    if (!digits || port > 65535) return Error{ErrorKind::bad_value, "a port is a number from 0 to 65535"};
    address.port = static_cast<std::uint16_t>(port);
  }
  if (host.empty()) return Error{ErrorKind::bad_address, "no address"};
  address.host = std::string(host);
  return address;
}

// "host:port", or "[host]:port" for IPv6.
inline std::string host_port_text(std::string_view host, std::uint16_t port) {
  std::string text = host.find(':') != std::string_view::npos ? "[" + std::string(host) + "]" : std::string(host);
  return text + ":" + std::to_string(port);
}

// A connected peer's or a bound socket's address as host_port_text writes
// it; "?:0" for an address of another family.
inline std::string host_port_text(const sockaddr* address) {
  char host[INET6_ADDRSTRLEN] = "?";
  std::uint16_t port = 0;
  if (address != nullptr && address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    ::inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    port = ntohs(in->sin_port);
  } else if (address != nullptr && address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    ::inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
    port = ntohs(in6->sin6_port);
  }
  return host_port_text(host, port);
}

}  // namespace karvel::posix
