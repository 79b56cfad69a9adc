#pragma once
// Sets dots black on a page raster, clipped to the page: rectangles in
// page dots, and an element's own dots turned about its anchor.

#include <algorithm>
#include <cmath>

#include "raster/page_raster.h"
#include "render/turn.h"
#include "render/whole_dots.h"

namespace karvel::raster {

class DotCanvas {
 public:
  explicit DotCanvas(PageRaster& raster) : r_(raster) {}

  // Fills the dots whose centres lie inside the rectangle.
  void fill(const render::FilledRect& rect) {
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) ||
        !std::isfinite(rect.height)) {
      return;
    }
    const long x0 = clamp(rect.x, r_.width), x1 = clamp(rect.x + rect.width, r_.width);
    const long y0 = clamp(rect.y, r_.height), y1 = clamp(rect.y + rect.height, r_.height);
    for (long y = y0; y < y1; ++y) {
      auto row = r_.pixels.begin() + y * r_.width;
      std::fill(row + x0, row + x1, std::uint8_t{0});
    }
  }

  void set(long x, long y) {
    if (x < 0 || y < 0 || x >= r_.width || y >= r_.height) return;
    set_inside(x, y);
  }
  // A dot known to lie on the page.
  void set_inside(long x, long y) {
    r_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(r_.width) + static_cast<std::size_t>(x)] = 0;
  }

  int width() const { return r_.width; }
  int height() const { return r_.height; }

 private:
  static long clamp(double v, int limit) {
    return std::clamp<long>(std::lround(std::clamp(v, -1.0, static_cast<double>(limit) + 1)), 0, limit);
  }
  PageRaster& r_;
};

// An element's dot (u, v), u to the right and v down as it reads unturned,
// lands on the page dot render::turned_dot() gives, about the anchor's
// whole dot.
class TurnedDots {
 public:
  TurnedDots(DotCanvas& canvas, double anchor_x, double anchor_y, render::Turn turn)
      : canvas_(canvas), x_(render::whole(anchor_x)), y_(render::whole(anchor_y)), turn_(turn),
        usable_(std::isfinite(anchor_x) && std::isfinite(anchor_y)) {}

  void set(long u, long v) {
    if (!usable_) return;
    const auto [x, y] = render::turned_dot(u, v, turn_);
    canvas_.set(x_ + x, y_ + y);
  }

  // The element's dots [u0, u1) × [v0, v1), narrowed to those that land
  // on the page: drawing visits only these, so an element far larger than
  // the page costs no more than the page.
  struct Span {
    long u0, u1, v0, v1;
    bool empty() const { return u0 >= u1 || v0 >= v1; }
  };
  Span visible(long u0, long u1, long v0, long v1) const {
    const long w = canvas_.width(), h = canvas_.height();
    if (!usable_ || w <= 0 || h <= 0) return {0, 0, 0, 0};
    // The page's first and last dots taken back to the element's: the
    // element dots between them are those on the page.
    const auto [ua, va] = render::dot_before_turn(-x_, -y_, turn_);
    const auto [ub, vb] = render::dot_before_turn(w - 1 - x_, h - 1 - y_, turn_);
    return {std::max(u0, std::min(ua, ub)), std::min(u1, std::max(ua, ub) + 1), std::max(v0, std::min(va, vb)),
            std::min(v1, std::max(va, vb) + 1)};
  }
  // A dot of a span visible() returned: on the page, so not checked again.
  void set_visible(long u, long v) {
    const auto [x, y] = render::turned_dot(u, v, turn_);
    canvas_.set_inside(x_ + x, y_ + y);
  }

 private:
  DotCanvas& canvas_;
  long x_, y_;
  render::Turn turn_;
  bool usable_;
};

}  // namespace karvel::raster
