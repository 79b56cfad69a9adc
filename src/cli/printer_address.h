#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "error/result.h"
#include "form/printer_host.h"

namespace karvel::cli {

inline constexpr std::uint16_t printer_port = 9100;

struct PrinterAddress {
  std::string host;
  std::uint16_t port = printer_port;
};

// "HOST", "HOST:PORT", "[IPV6]" or "[IPV6]:PORT"; a bare IPv6 address
// (more than one colon) has no port. Fails for an empty host or a port that
// is not 1 to 65535.
Result<PrinterAddress> parse_printer_address(std::string_view text);

}  // namespace karvel::cli
