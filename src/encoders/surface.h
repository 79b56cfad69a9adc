#pragma once

#include <cmath>

#include "form/rgb.h"

namespace karvel {

// The drawing surface's settings. The scales multiply everything drawn after
// them and go back to 1 after every slot; colour, transparency and pen size
// stay as the last QR or graphic slot left them.
struct Surface {
  double scale_x = 1.0;
  double scale_y = 1.0;
  Rgb colour = 0x000000;
  int transparency = 0;
  double pen_size = 1.0;

  // A magnification or scale-down that reads as 0 or infinity leaves no
  // size to draw at (and no position: the text anchor divides by the scale).
  bool drawable() const {
    return std::isfinite(scale_x) && std::isfinite(scale_y) && scale_x != 0.0 && scale_y != 0.0;
  }
};

}  // namespace karvel
