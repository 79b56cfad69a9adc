#pragma once
// Turning an element about its anchor, said once for the renderer, the
// rasteriser and the grader. Local coordinates run right (u) and down (v)
// from the anchor as the element reads unturned; a clockwise quarter turn
// takes the local "right" to the page's "down", as the layout preview
// turns "+90".

#include <utility>

#include "render/page.h"

namespace karvel::render {

// A local point on the page, relative to the anchor. Each turn only swaps
// and negates, so a point comes out exactly, infinities and all.
template <typename Number>
constexpr std::pair<Number, Number> turned_point(Number u, Number v, Turn turn) {
  switch (turn) {
    case Turn::none: return {u, v};
    case Turn::clockwise: return {-v, u};
    case Turn::half: return {-u, -v};
    case Turn::counter_clockwise: return {v, -u};
  }
  return {u, v};
}

// The page dot, relative to the anchor dot, that the element's dot (u, v)
// lands on: the dot whose square is the turned square of (u, v), so an
// axis the turn reverses counts from -1.
constexpr std::pair<long, long> turned_dot(long u, long v, Turn turn) {
  switch (turn) {
    case Turn::none: return {u, v};
    case Turn::clockwise: return {-v - 1, u};
    case Turn::half: return {-u - 1, -v - 1};
    case Turn::counter_clockwise: return {v, -u - 1};
  }
  return {u, v};
}

// The element's dot that lands on page dot (x, y), relative to the anchor
// dot: turned_dot taken back.
constexpr std::pair<long, long> dot_before_turn(long x, long y, Turn turn) {
  switch (turn) {
    case Turn::none: return {x, y};
    case Turn::clockwise: return {y, -x - 1};
    case Turn::half: return {-x - 1, -y - 1};
    case Turn::counter_clockwise: return {-y - 1, x};
  }
  return {x, y};
}

// Where the local axes point on the page: u runs along (du_x, du_y), v
// along (dv_x, dv_y).
struct TurnAxes {
  int du_x = 1, du_y = 0, dv_x = 0, dv_y = 1;
};
constexpr TurnAxes axes_of(Turn turn) {
  const auto [du_x, du_y] = turned_point(1, 0, turn);
  const auto [dv_x, dv_y] = turned_point(0, 1, turn);
  return {du_x, du_y, dv_x, dv_y};
}

// The page rectangle that the local rectangle `r` covers once the element
// is turned by `turn` about (anchor_x, anchor_y).
FilledRect turned(const FilledRect& r, double anchor_x, double anchor_y, Turn turn);

}  // namespace karvel::render
