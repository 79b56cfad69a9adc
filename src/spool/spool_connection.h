#pragma once
// One connection to the print spooler, found where every client of the
// spooler looks: CUPS_SERVER, then the client configuration, then the
// local default. Nothing is hard-coded here.

#include <memory>
#include <string>

#include "error/result.h"

typedef struct _http_s http_t;

namespace karvel::spool {

class SpoolConnection {
 public:
  // The connection, or why the spooler does not answer (unreachable).
  static Result<SpoolConnection> connect();

  http_t* http() const { return http_.get(); }
  // The spooler's address as configured: "/run/cups/cups.sock" or "host:631".
  const std::string& server() const { return server_; }

 private:
  SpoolConnection() = default;
  struct Close {
    void operator()(http_t* http) const;
  };
  std::string server_;
  std::unique_ptr<http_t, Close> http_;
};

// The spooler's message for the last failed request on this thread.
std::string last_spool_error();

}  // namespace karvel::spool
