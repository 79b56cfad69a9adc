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

 private:
  // Far beyond any page, yet far from overflowing when dots are added.
  static long whole(double v) { return std::isfinite(v) ? std::lround(std::clamp(v, -1e9, 1e9)) : 0; }

  DotCanvas& canvas_;
  long x_, y_;
  render::Turn turn_;
  bool usable_;
};

}  // namespace karvel::raster
