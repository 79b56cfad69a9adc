#include "cli/printer_address.h"

#include <charconv>
#include <optional>

namespace karvel::cli {
namespace {

Error malformed(std::string_view text, std::string_view reason) {
  return {ErrorKind::bad_address, "malformed --printer '" + std::string(text) + "'" + std::string(reason)};
}

std::optional<std::uint16_t> parse_port(std::string_view port) {
  unsigned value = 0;
  auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (ec != std::errc() || ptr != port.data() + port.size() || value == 0 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

Error bad_port(std::string_view text) {
  return {ErrorKind::bad_address, "bad port in --printer '" + std::string(text) + "': expected 1 to 65535"};
}

}  // namespace

Result<PrinterAddress> parse_printer_address(std::string_view text) {
  PrinterAddress address;
  std::string_view host = text;
  std::optional<std::string_view> port;
  if (!text.empty() && text.front() == '[') {
    std::size_t close = text.find(']');
    if (close == std::string_view::npos) return malformed(text, ": missing ']'");
    host = text.substr(1, close - 1);
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return malformed(text, "");
      port = rest.substr(1);
    }
  } else if (std::size_t colon = text.find(':'); colon != std::string_view::npos && text.rfind(':') == colon) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (port) {
    std::optional<std::uint16_t> number = parse_port(*port);
    if (!number) return bad_port(text);
    address.port = *number;
  }
  if (host.empty()) return malformed(text, ": no address");
  address.host = std::string(host);
  return address;
}

}  // namespace karvel::cli
