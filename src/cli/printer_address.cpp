#include "cli/printer_address.h"

#include <charconv>

#include "cli/cli_error.h"

namespace karvel::cli {
namespace {

std::uint16_t parse_port(std::string_view port, std::string_view text) {
  unsigned value = 0;
  auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (ec != std::errc() || ptr != port.data() + port.size() || value == 0 || value > 65535) {
    throw CliError("bad port in --printer '" + std::string(text) + "': expected 1 to 65535");
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

PrinterAddress parse_printer_address(std::string_view text) {
  PrinterAddress address;
  std::string_view host = text;
  if (!text.empty() && text.front() == '[') {
    std::size_t close = text.find(']');
    if (close == std::string_view::npos) {
      throw CliError("malformed --printer '" + std::string(text) + "': missing ']'");
    }
    host = text.substr(1, close - 1);
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') throw CliError("malformed --printer '" + std::string(text) + "'");
      address.port = parse_port(rest.substr(1), text);
    }
  } else if (std::size_t colon = text.find(':'); colon != std::string_view::npos && text.rfind(':') == colon) {
    host = text.substr(0, colon);
    address.port = parse_port(text.substr(colon + 1), text);
  }
  if (host.empty()) throw CliError("malformed --printer '" + std::string(text) + "': no address");
  address.host = std::string(host);
  return address;
}

}  // namespace karvel::cli
