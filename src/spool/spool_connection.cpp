#include "spool/spool_connection.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstring>

namespace karvel::spool {

namespace {

constexpr int connect_timeout_ms = 30000;

// libcups leaves errno as its last socket call did, which after trying
// every address can be a close; only causes that explain are named.
std::string connect_failure(int error) {
  switch (error) {
    case ENOENT:
    case EACCES:
    case ECONNREFUSED:
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case ENETUNREACH: return std::strerror(error);
    default: return "no answer";
  }
}

// "host:port", or the path of the local socket.
std::string spooler_address(const std::string& server) {
  if (server.starts_with('/')) return server;
  return server + ":" + std::to_string(ippPort());
}

}  // namespace

void SpoolConnection::Close::operator()(http_t* http) const { httpClose(http); }

Result<SpoolConnection> SpoolConnection::connect() {
  SpoolConnection spooler;
  spooler.server_ = spooler_address(cupsServer());
  // A server name starting with "/" is the spooler's local socket; the
  // port is then ignored.
  errno = 0;
  spooler.http_.reset(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                   connect_timeout_ms, nullptr));
  if (!spooler.http_) {
    return Error{ErrorKind::unreachable,
                 "cannot reach the print spooler at " + spooler.server_ + ": " + connect_failure(errno)};
  }
  return spooler;
}

std::string last_spool_error() {
  const char* message = cupsLastErrorString();
  return message && *message ? message : "no reason given";
}

}  // namespace karvel::spool
