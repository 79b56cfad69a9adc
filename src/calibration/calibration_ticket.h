#pragma once
// The calibration ticket: rulers along the top and left edges with a mark
// every 10 dots (longer every 50 and 100), and a cross centred at a known
// place, so an operator reads off the printed ticket how far a printer
// prints from where it is told and types that in as its offset.

#include <string_view>

#include "form/form.h"

namespace karvel::calibration {

// The cross's centre, in dots from the ticket's left and top edges.
inline constexpr int cross_column = 100;
inline constexpr int cross_row = 100;
inline constexpr int cross_arm = 30;  // dots from the centre to each arm's end

// Mark lengths, in dots from the edge: every 10, 50 and 100 dots.
inline constexpr int short_mark = 10;
inline constexpr int middle_mark = 20;
inline constexpr int long_mark = 30;

// The marks as a 1-bit BMP of `columns` by `rows` dots, black on white.
std::string calibration_bmp(int columns, int rows);

// A form of the given resolution and size (texts as `dpi`, `tlength` and
// `twidth` take them) holding only the calibration ticket: the marks as a
// graphic at row 0, column 0 and a line of text saying where the cross is.
Form calibration_form(std::string_view dpi, std::string_view tlength, std::string_view twidth);

}  // namespace karvel::calibration
