#pragma once
// A ticket stock: the paper a form is printed on. Its size and resolution
// are what the form's `tlength`, `twidth` and `dpi` hold; the rest (how the
// printer finds the next ticket, the pre-printed artwork, the areas no
// print may fall into) never reaches the printer's bytes.

#include <string>
#include <vector>

namespace karvel::stock {

// How the printer finds the start of the next ticket.
enum class Sensing { gap, black_mark, continuous };

// "gap", "black mark", "continuous".
const char* sensing_name(Sensing sensing);

// A rectangle of the stock that print must keep clear of (a logo, a stub's
// own text, a perforation), in printer dots: `x` along the ticket length
// (as a slot's column), `y` across its width (as a slot's row).
struct KeepClearArea {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const KeepClearArea&) const = default;
};

struct Stock {
  std::string name;
  std::string tlength;  // inches along the ticket, exactly as `tlength` takes it
  std::string twidth;   // inches across the ticket, exactly as `twidth` takes it
  std::string dpi = "200";  // "200" or "300"
  Sensing sensing = Sensing::gap;
  std::string artwork;  // a PNG or JPEG of the printed face; empty for none
  std::vector<KeepClearArea> keep_clear;
  std::string source;  // where the size comes from
  bool operator==(const Stock&) const = default;
};

}  // namespace karvel::stock
