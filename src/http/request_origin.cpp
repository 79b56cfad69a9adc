/*
 * Decides whether a request may be served, by the address in its Host header and, for a POST, by
 * its Origin header. Host names other than localhost are refused. Numeric hosts are compared byte
 * for byte with the listening address, which must itself be numeric.
 */
#include "http/request_origin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>

#include <array>
#include <cstring>
#include <utility>

#include "posix/host_port.h"

namespace karvel::http {
namespace {

// An address's bytes, four for IPv4 and sixteen for IPv6; nothing for a name.
struct Numeric {
  int family = 0;
  std::array<unsigned char, 16> bytes{};
};

std::optional<Numeric> numeric_address(std::string_view host) {
  if (host.empty() || host.size() >= INET6_ADDRSTRLEN) return std::nullopt;
  const std::string text(host);
  // Bytes past the family's length stay zero, so the sixteen-byte compare in host_is_served also
  // holds for IPv4.
  Numeric n;
  if (::inet_pton(AF_INET, text.c_str(), n.bytes.data()) == 1) {
    n.family = AF_INET;
    return n;
  }
  if (::inet_pton(AF_INET6, text.c_str(), n.bytes.data()) == 1) {
    n.family = AF_INET6;
    return n;
  }
  return std::nullopt;
}

bool is_wildcard(const Numeric& n) {
  const std::size_t size = n.family == AF_INET ? 4 : 16;
  for (std::size_t i = 0; i < size; ++i) {
    if (n.bytes[i] != 0) return false;
  }
  return true;
}

bool is_loopback(const Numeric& n) {
  if (n.family == AF_INET) return n.bytes[0] == 127;
  static constexpr std::array<unsigned char, 16> one{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return n.bytes == one;
}

// The host of "HOST", "HOST:PORT", "[V6]" or "[V6]:PORT"; nothing when the
// text is none of those. An IPv6 address in a Host header has its brackets.
std::optional<std::string> host_part(std::string_view text) {
  Result<posix::HostPort> read = posix::parse_host_port(text);
  if (!read) return std::nullopt;
  // An unbracketed host containing a colon is a bare IPv6 address, which a Host header does not
  // carry.
  if (text.front() != '[' && read->host.find(':') != std::string::npos) return std::nullopt;
  return std::move(read->host);
}

}  // namespace

bool host_is_served(std::string_view host_header, std::string_view listen_host) {
  const std::optional<std::string> host = host_part(host_header);
  const std::optional<Numeric> listening = numeric_address(listen_host);
  if (!host || !listening) return false;
  const bool everywhere = is_wildcard(*listening);
  if (host->size() == 9 && ::strncasecmp(host->data(), "localhost", 9) == 0) {
    return everywhere || is_loopback(*listening);
  }
  const std::optional<Numeric> asked = numeric_address(*host);
  if (!asked) return false;
  if (everywhere) return true;
  return asked->family == listening->family && asked->bytes == listening->bytes;
}

bool origin_may_post(const std::optional<std::string>& origin, const std::optional<std::string>& host_header,
                     const std::optional<std::string>& allowed) {
  if (!origin) return true;
  if (allowed && *origin == *allowed) return true;
  return host_header && (*origin == "http://" + *host_header);
}

}  // namespace karvel::http
