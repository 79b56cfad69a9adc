/*
 * Splits the text at its first 'x' and reads each side as a fixed-notation decimal that must fill
 * its side and be positive and finite, so "6.0x3.25" gives 6.0 by 3.25.
 */
#include "render/ticket_size.h"

#include <charconv>
#include <cmath>

namespace karvel::render {
namespace {

std::optional<double> inches(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!(value > 0) || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<TicketSize> parse_ticket_size(std::string_view text) {
  // With "6x3x2" the right side "3x2" is not read to its end, so a second 'x' yields nothing.
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto length = inches(text.substr(0, x));
  const auto width = inches(text.substr(x + 1));
  if (!length || !width) return std::nullopt;
  return TicketSize{*length, *width};
}

}  // namespace karvel::render
