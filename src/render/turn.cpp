/*
 * Turns two opposite corners and rebuilds the rectangle from their minimum and absolute
 * differences, since a turn swaps corners.
 */
#include "render/turn.h"

#include <algorithm>
#include <cmath>

namespace karvel::render {

FilledRect turned(const FilledRect& r, double anchor_x, double anchor_y, Turn turn) {
  const auto [x0, y0] = turned_point(r.x, r.y, turn);
  const auto [x1, y1] = turned_point(r.x + r.width, r.y + r.height, turn);
  return {anchor_x + std::min(x0, x1), anchor_y + std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

}  // namespace karvel::render
