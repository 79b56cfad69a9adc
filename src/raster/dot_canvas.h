#pragma once
// Sets dots black on a page raster, clipped to the page: rectangles in
// page dots, and an element's own dots turned about its anchor.

#include <algorithm>
#include <cmath>

#include "raster/page_raster.h"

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
// lands on the page dot that render::turned() gives for the unit square at
// (u, v): a clockwise quarter turn takes "right" to the page's "down".
class TurnedDots {
 public:
  TurnedDots(DotCanvas& canvas, double anchor_x, double anchor_y, render::Turn turn)
      : canvas_(canvas), x_(whole(anchor_x)), y_(whole(anchor_y)), turn_(turn),
        usable_(std::isfinite(anchor_x) && std::isfinite(anchor_y)) {}

  void set(long u, long v) {
    if (!usable_) return;
    switch (turn_) {
      case render::Turn::none: canvas_.set(x_ + u, y_ + v); break;
      case render::Turn::clockwise: canvas_.set(x_ - v - 1, y_ + u); break;
      case render::Turn::half: canvas_.set(x_ - u - 1, y_ - v - 1); break;
      case render::Turn::counter_clockwise: canvas_.set(x_ + v, y_ - u - 1); break;
    }
  }

  // The element's dots [u0, u1) × [v0, v1), narrowed to those that land
  // on the page: drawing visits only these, so an element far larger than
  // the page costs no more than the page.
  struct Span {
    long u0, u1, v0, v1;
    bool empty() const { return u0 >= u1 || v0 >= v1; }
  };
  Span visible(long u0, long u1, long v0, long v1) const {
    if (!usable_) return {0, 0, 0, 0};
    const long w = canvas_.width(), h = canvas_.height();
    // Each turn maps u to one page axis and v to the other; the page's
    // [0, w) × [0, h) in element dots, from set() above.
    long lo_u = 0, hi_u = 0, lo_v = 0, hi_v = 0;
    switch (turn_) {
      case render::Turn::none: lo_u = -x_, hi_u = w - x_, lo_v = -y_, hi_v = h - y_; break;
      case render::Turn::clockwise: lo_u = -y_, hi_u = h - y_, lo_v = x_ - w, hi_v = x_; break;
      case render::Turn::half: lo_u = x_ - w, hi_u = x_, lo_v = y_ - h, hi_v = y_; break;
      case render::Turn::counter_clockwise: lo_u = y_ - h, hi_u = y_, lo_v = -x_, hi_v = w - x_; break;
    }
    return {std::max(u0, lo_u), std::min(u1, hi_u), std::max(v0, lo_v), std::min(v1, hi_v)};
  }
  // A dot of a span visible() returned: on the page, so not checked again.
  void set_visible(long u, long v) {
    switch (turn_) {
      case render::Turn::none: canvas_.set_inside(x_ + u, y_ + v); break;
      case render::Turn::clockwise: canvas_.set_inside(x_ - v - 1, y_ + u); break;
      case render::Turn::half: canvas_.set_inside(x_ - u - 1, y_ - v - 1); break;
      case render::Turn::counter_clockwise: canvas_.set_inside(x_ + v, y_ - u - 1); break;
    }
  }

 private:
  // Far beyond any page, yet far from overflowing when dots are added.
  static long whole(double v) { return std::isfinite(v) ? std::lround(std::clamp(v, -1e9, 1e9)) : 0; }

  DotCanvas& canvas_;
  long x_, y_;
  render::Turn turn_;
  bool usable_;
};

}  // namespace karvel::raster
