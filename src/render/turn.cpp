#include "render/turn.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace karvel::render {
namespace {

// One local point on the page; a clockwise quarter turn takes the local
// "right" to the page's "down", as the layout preview turns "+90".
std::pair<double, double> turned_point(double u, double v, Turn turn) {
  switch (turn) {
    case Turn::none: return {u, v};
    case Turn::clockwise: return {-v, u};
    case Turn::half: return {-u, -v};
    case Turn::counter_clockwise: return {v, -u};
  }
  return {u, v};
}

}  // namespace

FilledRect turned(const FilledRect& r, double anchor_x, double anchor_y, Turn turn) {
  const auto [x0, y0] = turned_point(r.x, r.y, turn);
  const auto [x1, y1] = turned_point(r.x + r.width, r.y + r.height, turn);
  return {anchor_x + std::min(x0, x1), anchor_y + std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

}  // namespace karvel::render
