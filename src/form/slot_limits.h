#pragma once
// Ticket geometry: dots per inch, the slot limits that keep every position
// on the ticket, and the preview scale that turns dots into pixels.

#include <string_view>

namespace karvel {

// 305 for "300", 203 for anything else.
int dots_per_inch(std::string_view dpi);

// The maxima the change rules give the sliders.
int row_limit(std::string_view twidth, std::string_view dpi);
int column_limit(std::string_view tlength, std::string_view dpi);

// The start-up computation, with its own 0.999 factors: 659 and 1187 at
// 3.25 by 6.0 inches and 200 dpi.
int startup_row_limit(std::string_view twidth, std::string_view dpi);
int startup_column_limit(std::string_view tlength, std::string_view dpi);

// Preview pixels per printer dot and the size factor of the placeholder
// blocks; both 0 for a resolution other than "200" and "300".
struct PreviewScale {
  double scale = 0.0;
  double size_factor = 0.0;
};
PreviewScale preview_scale(std::string_view dpi);

}  // namespace karvel
