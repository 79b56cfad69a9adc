#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "error/result.h"
#include "posix/host_port.h"

namespace karvel::cli {

struct PrinterAddress {
  std::string host;
  std::uint16_t port = posix::default_printer_port;
};

// "HOST", "HOST:PORT", "[IPV6]" or "[IPV6]:PORT", read by
// posix::parse_host_port; a bare IPv6 address (more than one colon) has no
// port. Fails for an empty host or a port that is not 1 to 65535.
Result<PrinterAddress> parse_printer_address(std::string_view text);

}  // namespace karvel::cli
