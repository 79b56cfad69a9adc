/*
 * Turns "ADDRESS:PORT" text into a checked numeric listen address, and opens a TCP listening
 * socket on one. parse_listen_address only asks the resolver, in numeric mode, whether the host is
 * an address. open_listener asks again for a passive socket address, binds the first one returned
 * and reports the port actually bound, so a requested port of 0 can be learned.
 */
#include "serve/listen_address.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace karvel::serve {

namespace {

Error not_numeric(std::string_view text) {
  return {ErrorKind::bad_address, "'" + std::string(text) + "' is not a numeric ADDRESS:PORT"};
}

}  // namespace

Result<ListenAddress> parse_listen_address(std::string_view text) {
  const Result<posix::HostPort> read = posix::parse_host_port(text);
  if (!read || !read->port) return not_numeric(text);
  // An IPv6 address needs its brackets before a port; a bare one has none.
  // The resolver reads the host up to a NUL: what follows one would pass unread.
  const std::string& host = read->host;
  if (host.find('\0') != std::string::npos) return not_numeric(text);
  addrinfo hints{};
  // AI_NUMERICHOST makes getaddrinfo refuse names instead of looking them up; the result is freed
  // at once, as only success matters.
  hints.ai_flags = AI_NUMERICHOST;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return not_numeric(text);
  freeaddrinfo(found);
  return ListenAddress{host, *read->port};
}

Result<Listener> open_listener(const ListenAddress& address) {
  Listener out;
  addrinfo hints{};
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(address.port);
  if (const int failed = getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found); failed != 0) {
    return Error{ErrorKind::bad_address, address.host + ": " + gai_strerror(failed)};
  }
  // Only the first address the resolver gives is tried. errno is saved at once, before setsockopt
  // or close can change it.
  const int s = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int error = errno;
  if (s >= 0) {
    const int on = 1;
    // Lets a restarted server bind the port while connections of the previous one linger in
    // TIME_WAIT.
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(s, found->ai_addr, found->ai_addrlen) == 0 && listen(s, SOMAXCONN) == 0) {
      sockaddr_storage bound{};
      socklen_t length = sizeof bound;
      // When port 0 was asked, the kernel chose one; getsockname reads it back, in network order,
      // for either address family.
      getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length);
      out.port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                   : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
      out.socket = s;
      freeaddrinfo(found);
      return out;
    }
    error = errno;
    close(s);
  }
  freeaddrinfo(found);
  return Error{ErrorKind::cannot_open,
               "cannot listen on " + posix::host_port_text(address.host, address.port) + ": " + std::strerror(error)};
}

}  // namespace karvel::serve
