#pragma once
// A ticket size as the command line gives it: "LENGTHxWIDTH" in inches,
// such as "6.0x3.25", each above 0. One reading for `render` and `serve`.

#include <optional>
#include <string_view>

namespace karvel::render {

struct TicketSize {
  double length_inches = 0;  // across the page
  double width_inches = 0;   // down it
};

// Nothing unless the whole text is two positive finite decimal numbers
// joined by one 'x'.
std::optional<TicketSize> parse_ticket_size(std::string_view text);

}  // namespace karvel::render
