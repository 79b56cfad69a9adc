/*
 * Reads a --printer value into a host and a port, using the default printer port when none is
 * given, and turns the parser's faults into bad_address errors that quote the value.
 */
#include "cli/printer_address.h"

namespace karvel::cli {

Result<PrinterAddress> parse_printer_address(std::string_view text) {
  const std::string quoted = "'" + std::string(text) + "'";
  const Result<posix::HostPort> read = posix::parse_host_port(text);
  // A printer takes no job on port 0.
  if ((!read && read.error().kind == ErrorKind::bad_value) || (read && read->port == 0)) {
    return Error{ErrorKind::bad_address, "bad port in --printer " + quoted + ": expected 1 to 65535"};
  }
  if (!read) return Error{ErrorKind::bad_address, "malformed --printer " + quoted + ": " + read.error().message};
  return PrinterAddress{read->host, read->port.value_or(posix::default_printer_port)};
}

}  // namespace karvel::cli
